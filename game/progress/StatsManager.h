#pragma once

// The player's progress for the whole run of the game: lives, money, the
// upgrade tables, the upgrade level of each statistic, medals per level,
// completed levels and the finishing times of running upgrades. One store
// lives on an entity that survives scene changes; a copy that a later scene
// brings destroys its own entity.

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/io/DateTime.h"
#include "game/progress/LaserData.h"
#include "game/progress/Medals.h"
#include "game/progress/MegaBombData.h"
#include "game/progress/ShieldData.h"
#include "game/progress/ShootProfile.h"
#include "game/progress/StatsUpgradeInfo.h"

namespace starward {

class StatsManager : public sw::Component {
 public:
  /// The one live store; reads as missing before the first store is created.
  static sw::Ref<StatsManager> instance;

  std::int32_t lives = 5;
  std::int32_t money = 0;
  // "Upgrade Options": one element per upgrade level of each statistic.
  std::vector<std::shared_ptr<ShootProfile>> blasterUpgradeList;
  std::vector<std::shared_ptr<ShootProfile>> missileUpgradeList;
  std::vector<float> healthUpgradeList;
  std::vector<std::shared_ptr<MegaBombData>> megaBombUpgradeList;
  std::vector<std::shared_ptr<ShieldData>> shieldUpgradeList;
  std::vector<std::shared_ptr<LaserData>> laserUpgradeList;
  /// Medals per level name; records are shared with whoever handed them in.
  std::map<std::string, std::shared_ptr<Medals>> achievementList;
  /// Local clock time at which the running upgrade of a statistic finishes.
  std::map<std::string, sw::DateTime> statsTimer;
  std::map<std::string, bool> levelCompleted;
  // "Upgrade Timer Data".
  std::vector<StatsUpgradeInfo> stats;

  void OnCreate() override;
  void OnStart() override;

  /// Adds `value` (may be negative) to the money, stopping at the 32-bit limits, and shows the
  /// new amount.
  void AddMoney(std::int32_t value);

  /// The value of the statistic's current level from `statsList`: element
  /// level - 1. An unknown name gives the empty value (null, or 0); a level
  /// outside the list throws std::out_of_range.
  template <class T>
  T GetStatsValue(std::string_view statName, const std::vector<T>& statsList) const {
    const StatsUpgradeInfo* info = Find(statName);
    if (!info) return T{};
    return statsList.at(CheckedIndex(*info, statsList.size()));
  }

  /// The statistic's upgrade minutes, or null when it has no entry.
  const std::optional<std::vector<float>>* GetUpgradeTime(std::string_view statName) const;
  /// The statistic's own entry (changes to it change the store), or null.
  StatsUpgradeInfo* GetStats(std::string_view statName);

  /// Merges a level's medals: a new level stores `medal` itself; otherwise
  /// each flag becomes the OR of the stored and the given one.
  void AddMedals(const std::string& levelName, std::shared_ptr<Medals> medal);

  /// Writes the persistent fields to the save file.
  void SaveProgress();
  /// Replaces the persistent fields with the save file's, when there is one,
  /// and refreshes the displays.
  void LoadProgress();

 private:
  const StatsUpgradeInfo* Find(std::string_view statName) const;
  static size_t CheckedIndex(const StatsUpgradeInfo& info, size_t size);
  void UpdateItemDisplay();
};

}  // namespace starward
