/*
 * Uses up a static request at start and finds the level list's index among the manager's screens,
 * since Init takes an index.
 */
#include "game/ui/MenuStart.h"

#include "engine/core/Errors.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIScreen.h"

namespace starward {

void MenuStart::OnStart() {
  if (!levelListRequested) return;
  // Cleared before anything can throw, so a failed start leaves no request for a later menu.
  levelListRequested = false;
  UIManager* screens = manager.Get();
  if (!screens || !levelList) throw sw::EngineError("no manager and levelList set");
  for (size_t i = 0; i < screens->screenArray.size(); ++i)
    if (screens->screenArray[i].Get() == levelList.Get()) {
      screens->Init(static_cast<int>(i));
      onLevelList.Invoke();
      return;
    }
  throw sw::EngineError("levelList is not one of the manager's screens");
}

}  // namespace starward
