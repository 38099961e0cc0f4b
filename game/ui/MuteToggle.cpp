/*
 * Flips the mute setting and keeps the label in step by comparing the mix's state with the one
 * last shown.
 */
#include "game/ui/MuteToggle.h"

#include "engine/audio/AudioMix.h"
#include "engine/widgets/TextLabel.h"
#include "game/progress/Settings.h"

namespace starward {

void MuteToggle::OnEnable() {
  Settings::Of(GetWorld());  // the kept choice reaches the mix before the label reads it
  ShowState();
}

void MuteToggle::OnFrame() {
  if (Muted() != shownMuted) ShowState();
}

void MuteToggle::Toggle() {
  Settings& settings = Settings::Of(GetWorld());
  // Reverses the state of the mix, which is also what the label shows.
  settings.muted = !Muted();
  settings.Save();
  ShowState();
}

bool MuteToggle::Muted() const {
  return sw::AudioMix::Of(GetWorld()).Muted();
}

void MuteToggle::ShowState() {
  // Recorded even without a label, so OnFrame does not call this again every frame.
  shownMuted = Muted();
  if (sw::TextLabel* text = label.Get()) text->text = shownMuted ? offText : onText;
}

}  // namespace starward
