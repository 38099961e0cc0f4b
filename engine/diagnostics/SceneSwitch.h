#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace sw {

class SceneLoadOperation;

/// Loads a scene when told to: at once, or asynchronously while a routine
/// logs "Loading <scene>: <percent>%" each frame and "Loaded <scene>" at the
/// end. Put it on a surviving entity for the asynchronous form, so the
/// routine outlives the scene it replaces.
class SceneSwitch : public Component {
 public:
  /// Bound by event lists: loads `scene`.
  void Load();
  /// Bound by event lists: loads the named scene.
  void LoadNamed(const std::string& name);

  std::string scene;
  bool async = false;

 private:
  Routine Watch(std::shared_ptr<SceneLoadOperation> op);
};

}  // namespace sw
