#pragma once

// Which screen the menu opens on. A level that sends the player to the level
// list (its end screen's Levels, its pause panel's Quit) asks for it before it
// loads the menu; the menu's own start then shows `levelList` in place of the
// title, at once, and runs `onLevelList` (the scene turns the title's demo
// off there, as the title's Play button does). A request is used once; without
// one the menu opens on its title as always.

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Object.h"

namespace starward {

class UIManager;
class UIScreen;

class MenuStart : public sw::Component {
 public:
  /// The menu scene's name.
  static constexpr const char* kMenu = "Menu";

  // Scene data.
  sw::Ref<UIManager> manager;
  sw::Ref<UIScreen> levelList;
  sw::EventList onLevelList;

  /// Makes the next menu that starts open on its level list.
  static void RequestLevelList() { levelListRequested = true; }

  /// Runs after the manager's own start, which shows the title.
  void OnStart() override;

 private:
  static inline bool levelListRequested = false;
};

}  // namespace starward
