#pragma once

// Pausing a level. The HUD's pause button, the P and Escape keys and the back
// gesture pause the level; so does the window or page losing the player's
// attention (Key::FocusLost). Paused, the world's time stands still
// (`Time().paused`, which holds whatever the power-up panel writes into the
// time scale), every sound is ducked to `duck`, and the panel offers Resume,
// Restart (this level again) and Quit (the menu, on its level list).
//
// Resume hides the panel and counts `countdownFrom` down to 1 in real time,
// `countdownStep` seconds a number, before time runs again; a touch going down
// during the count starts it at once (the finger is back on the ship). A key
// that pauses, or a lost focus, during the count brings the panel back; the
// same keys on the panel resume. A level that has ended (its manager's
// GameEnd or PlayerDied called) cannot be paused. Leaving the level, by
// Restart, Quit or otherwise, puts time and sound back to normal.
//
// Keys are read in this component's frame handler and clicks come from the
// widgets before the frame, so a run with scripted input pauses at the same
// frame every time.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace sw {
class Button;
class Entity;
class TextLabel;
}  // namespace sw

namespace starward {

class PauseMenu : public sw::Component {
 public:
  enum class State : uint8_t { Running, Paused, CountingDown };

  // Scene data.
  sw::Ref<sw::Button> pauseButton;  // the HUD's
  sw::Ref<sw::Entity> panel;        // shown while paused
  sw::Ref<sw::Button> resumeButton;
  sw::Ref<sw::Button> restartButton;
  sw::Ref<sw::Button> quitButton;
  sw::Ref<sw::Entity> countdown;         // shown while counting down; catches the first touch
  sw::Ref<sw::TextLabel> countdownText;  // "3", "2", "1"
  int32_t countdownFrom = 3;
  float countdownStep = 0.6f;  // real seconds each number shows
  float duck = 0.3f;           // loudness of every sound while paused, 0 to 1

  void OnStart() override;
  void OnFrame() override;
  void OnDisable() override;

  /// Pauses the level, or brings the panel back during a countdown; refused once it has ended.
  void Pause();
  /// From the panel: starts the countdown.
  void Resume();
  /// Loads this level again.
  void Restart();
  /// Loads the menu on its level list.
  void Quit();

  State GetState() const { return state; }

 private:
  void Run();
  void Leave(const char* scene, bool toLevelList);
  void ShowCount();

  State state = State::Running;
  float countdownLeft = 0;  // real seconds
  bool leaving = false;     // Restart or Quit asked for a scene: the rest is ignored
};

}  // namespace starward
