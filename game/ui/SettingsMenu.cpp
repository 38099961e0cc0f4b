/*
 * The handlers change the shared Settings directly. Buttons save at once through SaveNow, while
 * sliders apply the volumes and set `unsaved`, which OnFrame acts on when no touch is left.
 * SaveNow ends in Refresh, which copies the settings back into the widgets.
 */
#include "game/ui/SettingsMenu.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Haptics.h"
#include "engine/widgets/Slider.h"
#include "engine/widgets/TextLabel.h"
#include "game/progress/Settings.h"

namespace starward {

void SettingsMenu::OnEnable() {
  Refresh();
}

void SettingsMenu::OnFrame() {
  if (unsaved && GetWorld().Input().TouchCount() == 0) SaveNow();
}

void SettingsMenu::OnDisable() {
  // A screen closed with a finger still down has not reached the write in OnFrame, so the change
  // is saved here.
  if (unsaved) SaveNow();
}

void SettingsMenu::VolumeChanged() {
  Settings& s = Settings::Of(GetWorld());
  // An unset slider leaves its volume as it was.
  if (const sw::Slider* music = musicSlider.Get()) s.musicVolume = music->NormalizedValue();
  if (const sw::Slider* effects = effectsSlider.Get()) s.effectsVolume = effects->NormalizedValue();
  s.Apply();
  unsaved = true;
}

void SettingsMenu::ToggleVibration() {
  if (!sw::Haptics::Of(GetWorld()).Available()) return;
  Settings& s = Settings::Of(GetWorld());
  s.vibration = !s.vibration;
  SaveNow();
}

void SettingsMenu::NextSteeringMode() {
  Settings& s = Settings::Of(GetWorld());
  // The remainder wraps the last mode to the first: with three modes, (2 + 1) % 3 gives 0.
  s.steeringMode = (s.steeringMode + 1) % Settings::kSteeringModes;
  SaveNow();
}

void SettingsMenu::ToggleShake() {
  Settings& s = Settings::Of(GetWorld());
  s.reducedShake = !s.reducedShake;
  SaveNow();
}

void SettingsMenu::SaveNow() {
  Settings::Of(GetWorld()).Save();
  unsaved = false;
  Refresh();
}

void SettingsMenu::Refresh() {
  const Settings& s = Settings::Of(GetWorld());
  // Plain assignments: setting a slider through SetValue would call VolumeChanged back.
  if (sw::Slider* music = musicSlider.Get()) music->value = s.musicVolume;
  if (sw::Slider* effects = effectsSlider.Get()) effects->value = s.effectsVolume;
  if (sw::TextLabel* label = vibrationLabel.Get()) {
    if (!sw::Haptics::Of(GetWorld()).Available())
      label->text = noVibrationText;
    else
      label->text = s.vibration ? vibrationOnText : vibrationOffText;
  }
  if (sw::TextLabel* label = steeringLabel.Get()) {
    const auto mode = static_cast<size_t>(s.steeringMode);
    // A mode without a name leaves the label's text alone instead of reading past the list; a
    // negative mode becomes a huge size_t and fails the test too.
    if (mode < steeringTexts.size()) label->text = steeringTexts[mode];
  }
  if (sw::TextLabel* label = shakeLabel.Get())
    label->text = s.reducedShake ? reducedShakeText : fullShakeText;
}

}  // namespace starward
