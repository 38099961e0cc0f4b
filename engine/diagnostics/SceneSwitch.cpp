/*
 * `Load` passes its own scene name to `LoadNamed`, which loads directly or starts a routine that
 * polls the load operation once per frame.
 */
#include "engine/diagnostics/SceneSwitch.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"

namespace sw {

void SceneSwitch::Load() {
  LoadNamed(scene);
}

void SceneSwitch::LoadNamed(const std::string& name) {
  SceneManager& scenes = SceneManager::Of(GetWorld());
  if (!async) {
    scenes.LoadScene(name);
    return;
  }
  StartRoutine(Watch(scenes.LoadSceneAsync(name)));
}

// Takes the shared pointer by value, so the suspended routine keeps the operation alive between
// frames.
Routine SceneSwitch::Watch(std::shared_ptr<SceneLoadOperation> op) {
  Log& log = GetWorld().GetLog();
  while (!op->IsDone()) {
    int percent = static_cast<int>(std::lround(op->Progress() * 100));
    log.Info("Loading " + op->SceneName() + ": " + std::to_string(percent) + "%");
    co_await NextFrame{};
  }
  if (!op->Failed()) log.Info("Loaded " + op->SceneName());
}

}  // namespace sw
