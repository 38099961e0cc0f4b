#pragma once

// The settings screen's controls, over the player's `Settings`: two volume
// sliders, and buttons that switch vibration, step through the steering modes
// and switch reduced screen shake, each with a label that names the choice in
// force. (Mute has its own `MuteToggle` on the same screen.)
//
// A slider's value reaches the audio mix at once, so the player hears the new
// loudness while dragging; the file is written once the finger has lifted,
// not at every step of a drag. A button's choice is written at once. The
// widgets show the kept choices each time the menu becomes active. Where the
// device has no vibration motor the vibration label says so and its button
// changes nothing.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace sw {
class Slider;
class TextLabel;
}  // namespace sw

namespace starward {

class SettingsMenu : public sw::Component {
 public:
  // Scene data; any of them may be unset.
  sw::Ref<sw::Slider> musicSlider;    // 0 to 1
  sw::Ref<sw::Slider> effectsSlider;  // 0 to 1
  sw::Ref<sw::TextLabel> vibrationLabel;
  sw::Ref<sw::TextLabel> steeringLabel;
  sw::Ref<sw::TextLabel> shakeLabel;
  std::string vibrationOnText = "Vibration on";
  std::string vibrationOffText = "Vibration off";
  std::string noVibrationText = "No vibration here";
  /// One name per steering mode, in mode order.
  std::vector<std::string> steeringTexts{"Under the finger", "Above the finger", "Relative drag"};
  std::string fullShakeText = "Full shake";
  std::string reducedShakeText = "Reduced shake";

  void OnEnable() override;
  void OnFrame() override;
  void OnDisable() override;

  /// Takes both sliders' values into the settings and the mix; written once no finger is down.
  void VolumeChanged();
  void ToggleVibration();
  /// The next steering mode, after the last the first.
  void NextSteeringMode();
  void ToggleShake();

 private:
  void Refresh();
  void SaveNow();

  bool unsaved = false;  // a volume changed and is not yet in the file
};

}  // namespace starward
