#pragma once

// The title screen's sound switch: each `Toggle` mutes or unmutes every sound
// of the game, music included. The choice is one of the player's settings:
// it goes to the world's audio mix, so it holds across scene changes, and to
// the settings file, so the next start begins as this one was left. The
// optional label shows the state the sound is in now, also when another
// switch (the settings screen's) changed it.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace sw {
class TextLabel;
}

namespace starward {

class MuteToggle : public sw::Component {
 public:
  // Scene data.
  sw::Ref<sw::TextLabel> label;       // may be unset
  std::string onText = "Sound on";    // the label while sound is heard
  std::string offText = "Sound off";  // the label while muted

  void OnEnable() override;
  void OnFrame() override;

  /// Mutes all sound when it is heard, else unmutes it; the label follows.
  void Toggle();
  /// Whether the game's sound is muted now.
  bool Muted() const;

 private:
  void ShowState();

  bool shownMuted = false;  // the state the label shows
};

}  // namespace starward
