/*
 * Binds the progress types to text names in the engine's registry and turns their live state into
 * JSON. Each chain lists a type's fields and operations; the stats store and the profile also get
 * a function that dumps state not registered as fields. Both dumps go through MedalsJson, so
 * medals look the same in either. The names are plain strings that the compiler does not check
 * against the members.
 */
#include "game/progress/ProgressTypes.h"

#include <cstdio>

#include "engine/io/DateTime.h"
#include "engine/scene/Registry.h"
#include "game/progress/DebugScript.h"
#include "game/progress/Profile.h"
#include "game/progress/StatsManager.h"

namespace starward {

// Null keeps a level without a record apart from one whose three flags are all false.
sw::Json MedalsJson(const Medals* medals) {
  if (!medals) return nullptr;
  return sw::Json{
      {"rescue", medals->rescue}, {"kill", medals->kill}, {"untouched", medals->untouched}};
}

sw::Json DateTimeJson(const sw::DateTime& time) {
  char raw[24];
  // The cast matches what %llX expects. Padding gives 16 digits whatever the value, so 255 reads
  // 0x00000000000000FF; with prefix and terminator that is 19 characters, which fit the buffer.
  std::snprintf(raw, sizeof raw, "0x%016llX", static_cast<unsigned long long>(time.ToRawBinary()));
  return sw::Json{{"time", time.ToIsoString()}, {"raw", raw}};
}

void RegisterProgressTypes(sw::Registry& r) {
  r.Record<Medals>("Medals")
      .Field("rescue", &Medals::rescue)
      .Field("kill", &Medals::kill)
      .Field("untouched", &Medals::untouched);
  r.DataAsset<ShootProfile>("ShootProfile")
      .Field("speed", &ShootProfile::speed)
      .Field("damage", &ShootProfile::damage)
      .Field("fireRate", &ShootProfile::fireRate)
      .Field("interval", &ShootProfile::interval)
      .Field("destroyRate", &ShootProfile::destroyRate)
      .Field("spread", &ShootProfile::spread)
      .Field("amount", &ShootProfile::amount);
  r.Record<ShieldData>("ShieldData").Field("shieldDuration", &ShieldData::shieldDuration);
  r.Record<LaserData>("LaserData").Field("laserDuration", &LaserData::laserDuration);
  r.Record<MegaBombData>("MegaBombData")
      .Field("radius", &MegaBombData::radius)
      .Field("damage", &MegaBombData::damage);
  // The member isNull, which marks a null list entry in the save code, is not among the fields.
  r.Record<StatsUpgradeInfo>("StatsUpgradeInfo")
      .Field("name", &StatsUpgradeInfo::name)
      .Field("level", &StatsUpgradeInfo::level)
      .Field("upgrdeTime", &StatsUpgradeInfo::upgrdeTime);

  // The medals, completed levels and timers are not fields here; they show through the runtime
  // function below.
  r.Component<StatsManager>("StatsManager")
      .Field("lives", &StatsManager::lives)
      .Field("money", &StatsManager::money)
      .Field("blasterUpgradeList", &StatsManager::blasterUpgradeList)
      .Field("missileUpgradeList", &StatsManager::missileUpgradeList)
      .Field("healthUpgradeList", &StatsManager::healthUpgradeList)
      .Field("megaBombUpgradeList", &StatsManager::megaBombUpgradeList)
      .Field("shieldUpgradeList", &StatsManager::shieldUpgradeList)
      .Field("laserUpgradeList", &StatsManager::laserUpgradeList)
      .Field("stats", &StatsManager::stats)
      .Operation("AddMoney", &StatsManager::AddMoney)
      .Operation("SaveProgress", &StatsManager::SaveProgress)
      .Operation("LoadProgress", &StatsManager::LoadProgress)
      .Runtime([](const StatsManager& s) {
        // Starting from an object makes a store without any levels show an empty object.
        sw::Json medals = sw::Json::object();
        // The store holds shared pointers that may be null; MedalsJson turns those into JSON null.
        for (const auto& [level, m] : s.achievementList) medals[level] = MedalsJson(m.get());
        sw::Json completed = sw::Json::object();
        for (const auto& [level, done] : s.levelCompleted) completed[level] = done;
        sw::Json timers = sw::Json::object();
        for (const auto& [stat, time] : s.statsTimer) timers[stat] = DateTimeJson(time);
        return sw::Json{
            {"achievementList", medals}, {"levelCompleted", completed}, {"statsTimer", timers}};
      });
  // The payouts and the file name are fields, while the records, which Load replaces from the
  // file, are in the runtime dump alone.
  r.Component<Profile>("Profile")
      .Field("medalBonus", &Profile::medalBonus)
      .Field("firstClearBonus", &Profile::firstClearBonus)
      .Field("firstClearPerLevel", &Profile::firstClearPerLevel)
      .Field("dailyBonus", &Profile::dailyBonus)
      .Field("fileName", &Profile::fileName)
      .Operation("ClaimDailyBonus", &Profile::ClaimDailyBonus)
      .Runtime([](const Profile& p) {
        sw::Json best = sw::Json::object();
        for (const auto& [level, score] : p.bestScore) best[level] = score;
        sw::Json paid = sw::Json::object();
        // The profile holds its medals by value, so the pointer passed here is never null, unlike
        // the store's.
        for (const auto& [level, m] : p.medalsPaid) paid[level] = MedalsJson(&m);
        sw::Json cleared = sw::Json::array();
        // The set iterates in sorted order, so the array does not show the order in which levels
        // were won.
        for (const std::string& level : p.firstClearPaid) cleared.push_back(level);
        return sw::Json{{"bestScore", best},
                        {"medalsPaid", paid},
                        {"firstClearPaid", cleared},
                        {"lastDailyBonus", p.lastDailyBonus}};
      });
  // This component has no fields; just its two methods are reachable by name.
  r.Component<DebugScript>("DebugScript")
      .Operation("Save", &DebugScript::Save)
      .Operation("Load", &DebugScript::Load);
}

}  // namespace starward
