/*
 * Keeps a player's best scores, paid rewards and last bonus day in memory and mirrors them to a
 * JSON file. OnCreate claims the shared instance and OnStart reads the file, for that instance
 * alone. When a run ends, the records change first, then coins go to the stats store, then Save
 * writes the file; the caller still has to save the store. ClaimDailyBonus differs: it writes the
 * file before adding coins and saves the store itself.
 */
#include "game/progress/Profile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>
#include <limits>
#include <stdexcept>
#include <string_view>

#include "engine/core/Services.h"
#include "engine/core/World.h"
#include "engine/io/Clock.h"
#include "engine/io/Files.h"
#include "engine/io/JsonFile.h"
#include "game/progress/StatsManager.h"

namespace starward {
namespace {

// Load refuses a file with another number, so raising this makes existing files unreadable unless
// Load learns to accept the earlier number too.
constexpr int kProfileVersion = 1;

// The three medals in the file's words, in the order they are written.
struct MedalName {
  const char* name;
  // A pointer to member lets one loop over the table read or set the same medal in several
  // records.
  bool Medals::*flag;
};
// Load accepts these names alone, so renaming one makes it refuse files that hold the former name.
constexpr MedalName kMedalNames[] = {
    {"kill", &Medals::kill}, {"rescue", &Medals::rescue}, {"untouched", &Medals::untouched}};

// The fixed length matters because ClaimDailyBonus compares days as text: "2024-3-09" would sort
// after "2024-12-01", and its nine characters get it refused here.
bool ValidDay(const std::string& day) {
  // "YYYY-MM-DD", checked by the calendar itself.
  return day.size() == 10 && sw::DateTime::TryParseIso(day + "T00:00:00").has_value();
}

// Zero padding gives the ten characters ValidDay demands: year 2024, month 3, day 5 become
// "2024-03-05".
std::string Day(const sw::DateTime& t) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.Year(), t.Month(), t.Day());
  return text;
}

void AddCoins(int32_t coins) {
  if (coins == 0) return;
  if (StatsManager* stats = StatsManager::instance.Get()) stats->AddMoney(coins);
}

}  // namespace

sw::Ref<Profile> Profile::instance;

void Profile::OnCreate() {
  // A scene loaded again brings a second profile with its store, whose entity the store ends.
  if (instance && instance.Get() != this) return;
  // Also reached when an earlier profile has been destroyed, since a Ref to a destroyed object
  // tests false.
  instance = this;
}

void Profile::OnStart() {
  if (instance.Get() == this) Load();
}

// Steps back over the trailing digits: "Level12" stops at index 5 and gives 12, "Level3b" gives 0.
// More than six digits also give 0, which keeps std::stol and the cast within range.
int32_t Profile::LevelNumber(const std::string& level) {
  size_t start = level.size();
  while (start > 0 && std::isdigit(static_cast<unsigned char>(level[start - 1]))) --start;
  if (start == level.size() || level.size() - start > 6) return 0;
  return static_cast<int32_t>(std::stol(level.substr(start)));
}

void Profile::Load() {
  std::map<std::string, int32_t> best;
  std::map<std::string, Medals> paid;
  std::set<std::string> cleared;
  std::string daily;
  sw::World& world = GetWorld();
  const auto report = [&world](std::string_view line) {
    world.GetLog().Warning(std::string(line));
  };
  const auto decode = [&](const nlohmann::ordered_json& doc) {
    // Every value is checked before any is taken, so a rejected file leaves the defaults.
    if (!doc.is_object()) throw std::runtime_error("not a JSON object");
    // A file without a version reads as 0 and is refused too.
    if (doc.value("version", 0) != kProfileVersion)
      throw std::runtime_error("version is not " + std::to_string(kProfileVersion));
    // The call to at throws when a member is missing, so the file must hold all four record
    // members, even if empty.
    for (const auto& [level, score] : doc.at("bestScore").items()) {
      // The range is tested in 64 bits before narrowing, so 3000000000 is refused instead of
      // wrapping to a negative score.
      if (!score.is_number_integer() || score.get<int64_t>() < 0 ||
          score.get<int64_t>() > std::numeric_limits<int32_t>::max())
        throw std::runtime_error("bestScore of " + level + " is not a score");
      best[level] = score.get<int32_t>();
    }
    for (const auto& [level, medals] : doc.at("medalsPaid").items()) {
      Medals m;
      for (const auto& name : medals) {
        const std::string& text = name.get_ref<const std::string&>();
        auto known = std::find_if(std::begin(kMedalNames), std::end(kMedalNames),
                                  [&](const MedalName& n) { return text == n.name; });
        if (known == std::end(kMedalNames)) throw std::runtime_error("unknown medal " + text);
        m.*(known->flag) = true;
      }
      paid[level] = m;
    }
    for (const auto& level : doc.at("firstClearPaid")) cleared.insert(level.get<std::string>());
    daily = doc.at("lastDailyBonus").get<std::string>();
    if (!daily.empty() && !ValidDay(daily)) throw std::runtime_error("lastDailyBonus is no day");
  };
  if (!sw::ReadJsonFile(sw::DataFilePath(fileName), report, decode)) {
    // The decoder may have filled some of these before it threw; emptying them all gives whole
    // defaults, not half a file.
    best.clear();
    paid.clear();
    cleared.clear();
    daily.clear();
  }
  bestScore = std::move(best);
  medalsPaid = std::move(paid);
  firstClearPaid = std::move(cleared);
  lastDailyBonus = std::move(daily);
}

void Profile::Save() const {
  // The containers are created up front so that a new player's file still has the members Load
  // requires.
  nlohmann::ordered_json doc = {{"version", kProfileVersion},
                                {"bestScore", nlohmann::ordered_json::object()},
                                {"medalsPaid", nlohmann::ordered_json::object()},
                                {"firstClearPaid", nlohmann::ordered_json::array()},
                                {"lastDailyBonus", lastDailyBonus}};
  for (const auto& [level, score] : bestScore) doc["bestScore"][level] = score;
  for (const auto& [level, medals] : medalsPaid) {
    nlohmann::ordered_json names = nlohmann::ordered_json::array();
    for (const MedalName& n : kMedalNames)
      if (medals.*(n.flag)) names.push_back(n.name);
    doc["medalsPaid"][level] = std::move(names);
  }
  for (const std::string& level : firstClearPaid) doc["firstClearPaid"].push_back(level);
  try {
    sw::WriteJsonFileAtomic(sw::DataFilePath(fileName), doc);
  } catch (const std::exception& e) {
    GetWorld().GetLog().Warning(std::string("Profile file could not be written: ") + e.what());
  }
}

int32_t Profile::BestScore(const std::string& level) const {
  auto it = bestScore.find(level);
  return it == bestScore.end() ? 0 : it->second;
}

// With the default payouts, a first win of "Level3" with two new medals pays 2 x 10 + (20 + 10 x
// 3) = 70 coins.
RunRewards Profile::LevelEnded(const std::string& level, bool cleared, int32_t score,
                               const Medals& medals, const Medals& stored, bool completedBefore) {
  RunRewards r;
  Medals& paid = medalsPaid[level];
  for (const MedalName& n : kMedalNames) {
    // A medal the store already held is not new, pays nothing and is not marked in the paid record
    // either.
    if (!(medals.*(n.flag)) || stored.*(n.flag)) continue;
    r.newMedals.*(n.flag) = true;
    // A medal the save lost but the profile remembers was paid for already.
    if (paid.*(n.flag)) continue;
    paid.*(n.flag) = true;
    r.medalCoins += std::max(0, medalBonus);
  }
  // The insert comes before the completedBefore test on purpose of order: a win of a level
  // completed earlier is still marked here, without coins, and second is true only the first time.
  if (cleared && firstClearPaid.insert(level).second && !completedBefore)
    r.firstClearCoins = std::max(0, firstClearBonus + firstClearPerLevel * LevelNumber(level));
  RecordScore(level, score, r);
  AddCoins(r.medalCoins + r.firstClearCoins);
  Save();
  return r;
}

RunRewards Profile::ScoreEnded(const std::string& level, int32_t score) {
  RunRewards r;
  RecordScore(level, score, r);
  Save();
  return r;
}

// The old best is read before the map changes. A tie is no new best, and a level without a record
// counts as 0, so a score of 0 or less is not stored.
void Profile::RecordScore(const std::string& level, int32_t score, RunRewards& r) {
  r.bestBefore = BestScore(level);
  r.newBest = score > r.bestBefore;
  if (r.newBest) bestScore[level] = score;
}

int32_t Profile::ClaimDailyBonus() {
  static const sw::SystemClock systemClock;
  const sw::Clock* clock = GetWorld().GetServices().Find<sw::Clock>();
  const std::string today = Day((clock ? *clock : systemClock).Now());
  // Days in ISO form compare as text; a clock put back to an earlier day waits for the last one.
  if (!lastDailyBonus.empty() && today <= lastDailyBonus) return 0;
  // The day is used up even when dailyBonus is 0 or less; further calls that day return at the
  // test above.
  lastDailyBonus = today;
  Save();
  const int32_t coins = std::max(0, dailyBonus);
  AddCoins(coins);
  if (StatsManager* stats = StatsManager::instance.Get()) stats->SaveProgress();
  return coins;
}

}  // namespace starward
