#pragma once

// The end screen reads this run's medals from the level's LevelManager
// (game/level). Where that module is not yet in the tree, this header supplies
// the part of it the end screen uses, with the same names, so that no caller
// changes when the real header arrives; the fallback then drops out by itself.

#if __has_include("game/level/LevelManager.h")
#include "game/level/LevelManager.h"
#else
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/progress/Medals.h"

namespace starward {

class LevelManager : public sw::Component {
 public:
  /// The level's manager: the one created last.
  static inline sw::Ref<LevelManager> instance;

  /// This run's medals, judged when the level ends.
  std::shared_ptr<Medals> medals = std::make_shared<Medals>();

  void OnCreate() override { instance = this; }
};

}  // namespace starward
#endif
