#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/progress/Medals.h"
#include "game/progress/StatsUpgradeInfo.h"

namespace starward {

/// The root of the save file: all persistent progress of the stats store.
struct SaveData {
  std::int32_t lives = 0;
  std::int32_t money = 0;
  /// Medals per level name. Records are shared; one record under two names is saved once and
  /// loaded back as one record. A null record (a file may hold one) means no medals stored.
  std::map<std::string, std::shared_ptr<Medals>> achievementList;
  /// Finishing time of each running upgrade, per statistic name, as the raw 64-bit date-time:
  /// 100 ns ticks since 0001-01-01 in the low 62 bits, kind in the top two (2 = local; 3 =
  /// local, taken in the repeated hour when clocks go back). Kept raw so it round-trips exactly.
  std::map<std::string, std::int64_t> statsTimer;
  /// Completed level names, each with true.
  std::map<std::string, bool> levelCompleted;
  /// Current level and upgrade minutes per statistic, in order.
  std::vector<StatsUpgradeInfo> stats;
};

}  // namespace starward
