#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace starward {

/// One upgradeable statistic's current level and upgrade durations.
struct StatsUpgradeInfo {
  std::string name;        // statistic name ("Blaster", ...); exact, case-sensitive
  std::int32_t level = 0;  // current upgrade level, counting from 1
  /// Minutes an upgrade takes, indexed by the level it starts from; absent is not the same as
  /// empty, and both survive a save.
  std::optional<std::vector<float>> upgrdeTime;
  /// A null entry of a save file's list: kept in its place so that it is written back as null,
  /// and never found as a statistic.
  bool isNull = false;

  bool operator==(const StatsUpgradeInfo&) const = default;
};

}  // namespace starward
