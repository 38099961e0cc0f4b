#pragma once

// The power-ups read their strength from the stats store once, at their start.
// A store that cannot answer is an error for that start, named in one line; the
// caller keeps its scene values meanwhile, so the power-up still works.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Errors.h"
#include "game/progress/StatsManager.h"

namespace starward {

/// A copy of the row of the current upgrade level of `statName` in the store's `list`. Throws
/// `sw::EngineError` when there is no store, the statistic is unknown or its row is empty, and
/// `std::out_of_range` when its level lies outside the list.
template <class Row>
Row UpgradeRow(std::string_view statName, std::vector<std::shared_ptr<Row>> StatsManager::*list) {
  const StatsManager* stats = StatsManager::instance.Get();
  if (!stats)
    throw sw::EngineError("no stats store to read \"" + std::string(statName) + "\" from");
  std::shared_ptr<Row> row = stats->GetStatsValue(statName, stats->*list);
  if (!row)
    throw sw::EngineError("the stats store has no upgrade row for \"" + std::string(statName) +
                          "\"");
  return *row;
}

}  // namespace starward
