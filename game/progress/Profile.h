#pragma once

// The player's profile: what the save file's fixed format has no room for.
// It keeps each level's best score, which medals and first clears have been
// paid for, and the local day of the last daily bonus, in "profile.json" in
// the data directory beside the save (JSON, written whole and atomically at
// every change). A missing file is a new player; an unreadable one gives the
// same defaults, one log line, and is kept aside as "profile.json.bad".
//
// Rewards are coins added to the stats store, which is then saved:
//   - a medal pays `medalBonus` the first time it is earned on a level;
//   - a level pays `firstClearBonus` + `firstClearPerLevel` x its number (the
//     digits that end its scene name, "Level3" is 3) the first time it is won;
//   - the first call of the title on a new local day pays `dailyBonus`. The
//     day comes from the world's Clock service (the system clock without one),
//     so tests set it; a clock put back to an earlier day pays nothing.
// Each is paid once: the profile records it before the store is saved.

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/progress/Medals.h"

namespace starward {

/// What the end of one run paid and set, for the end screen.
struct RunRewards {
  Medals newMedals;        // medals earned in this run for the first time on this level
  int32_t medalCoins = 0;  // paid for first-earned medals
  int32_t firstClearCoins = 0;
  int32_t bestBefore = 0;  // the level's best score before this run (0: none)
  bool newBest = false;    // this run's score beat it
};

class Profile : public sw::Component {
 public:
  /// The one live profile; reads as missing before the first is created.
  static sw::Ref<Profile> instance;

  // Scene data: the payouts, in coins.
  int32_t medalBonus = 10;
  int32_t firstClearBonus = 20;
  int32_t firstClearPerLevel = 10;
  int32_t dailyBonus = 25;
  /// The file in the data directory.
  std::string fileName = "profile.json";

  // The profile's records.
  std::map<std::string, int32_t> bestScore;  // per level scene name
  std::map<std::string, Medals> medalsPaid;  // per level: medals already paid for
  std::set<std::string> firstClearPaid;      // levels whose first clear has been paid
  std::string lastDailyBonus;                // "YYYY-MM-DD" local, empty: never

  void OnCreate() override;
  void OnStart() override;

  /// Replaces the records with the file's (defaults when it is missing or unreadable).
  void Load();
  /// Writes the records; a failure is logged and play goes on.
  void Save() const;

  /// A level ended with `score` (won when `cleared`) and this run's `medals`; `stored` holds the
  /// medals the store had for the level before this run's were merged, `completedBefore` whether
  /// it was completed already. Pays what is due into the stats store (not saved here: the
  /// caller saves the store), records it and writes the profile.
  RunRewards LevelEnded(const std::string& level, bool cleared, int32_t score, const Medals& medals,
                        const Medals& stored, bool completedBefore);
  /// A run that judges no medals (endless waves) ended with `score`: only the best score is
  /// kept; nothing is paid. Writes the profile.
  RunRewards ScoreEnded(const std::string& level, int32_t score);
  /// Pays the daily bonus when the local day has changed since the last one, saving the store;
  /// returns the coins paid (0: already paid today).
  int32_t ClaimDailyBonus();
  /// The level's best score, 0 when it has none.
  int32_t BestScore(const std::string& level) const;

  /// The number a level's scene name ends with ("Level12": 12), 0 without one.
  static int32_t LevelNumber(const std::string& level);

 private:
  void RecordScore(const std::string& level, int32_t score, RunRewards& r);
};

}  // namespace starward
