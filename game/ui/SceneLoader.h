#pragma once

// Switches scenes behind a loading panel with a progress bar. The first scene
// loader created survives scene changes and stays the one `instance`; a later
// one, brought by a reloaded scene, destroys its own entity. Because the load
// routine belongs to the survivor, it runs to its end although the scene that
// asked is replaced on the way.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Vec3.h"

namespace sw {
class Entity;
}

namespace starward {

class SceneLoader : public sw::Component {
 public:
  /// The one live scene loader.
  static sw::Ref<SceneLoader> instance;

  // Scene data.
  sw::Ref<sw::Entity> panel;        // the loading screen, shown for the whole load
  sw::Ref<sw::Entity> progressBar;  // stretched along its local x axis; a FilledImage on it fills

  void OnCreate() override;

  /// Loads the named scene in the background, replacing the loaded scenes.
  void ChangeScene(std::string sceneName);

 private:
  sw::Routine LoadScene(std::string sceneName);
  /// `value` in [0, 1]: the bar's local x scale, and its fill when it is a FilledImage.
  void UpdateBar(float value);
  void DisablePanel();

  sw::Vec3 barScale{1, 1, 1};
};

}  // namespace starward
