/*
 * Forwards both button calls to the stats store that `instance` currently refers to.
 */
#include "game/progress/DebugScript.h"

#include "game/progress/StatsManager.h"

namespace starward {

void DebugScript::Save() {
  StatsManager::instance->SaveProgress();
}

void DebugScript::Load() {
  StatsManager::instance->LoadProgress();
}

}  // namespace starward
