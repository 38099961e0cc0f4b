#pragma once

// The title screen's demo. After `idleSeconds` of real time without a touch or
// a key, it plays `sceneTarget` with the autopilot steering, through the
// surviving scene loader, and comes back to "Menu" when that level has ended
// (its game-end list ran, then `endLingerSeconds` for its end screen) or as
// soon as a real touch or key arrives; the autopilot then hands the screen
// back. While the demo runs the save file is left alone: saves go to an
// "attract" folder inside the data directory, and on the way back the store
// reloads the player's own progress, so a demo neither unlocks levels nor pays
// money (the player's profile is read back too).
//
// The component on the title screen only counts; the demo itself is run by a
// copy on an entity of its own that survives the scene changes and ends itself
// once "Menu" is back.

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/Component.h"

namespace starward {

class AttractMode : public sw::Component {
 public:
  // Scene data.
  float idleSeconds = 12;      // real seconds without input before the demo
  std::string sceneTarget;     // the level the demo plays
  float endLingerSeconds = 4;  // real seconds the level's end screen shows
  float giveUpSeconds = 15;    // real seconds a scene change may take before the demo stops

  /// The name of the scene the demo returns to.
  static constexpr const char* kMenu = "Menu";

  /// Whether a demo is under way (its level playing, or the way back to the menu).
  static bool DemoRunning(sw::World& world);

  void OnEnable() override;
  void OnFrame() override;

 private:
  enum class State : uint8_t { Waiting, Playing, Leaving };

  void StartDemo();
  void Play();
  void Leave();
  void Finish();

  State state = State::Waiting;
  float idle = 0;    // real seconds without input (waiting), or in the current state
  float ended = -1;  // real seconds since the level ended, or -1 while it runs
  bool watching = false;
  uint64_t startFrame = 0;
  std::filesystem::path playerData;  // the data directory to give back
};

}  // namespace starward
