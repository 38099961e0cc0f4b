/*
 * Flips the mute flag in the world's audio mix and then rewrites the caption from it. No copy of
 * the flag is kept here, so the caption cannot drift from the mix on a toggle.
 */
#include "game/ui/MuteToggle.h"

#include "engine/audio/AudioMix.h"
#include "engine/widgets/TextLabel.h"

namespace starward {

void MuteToggle::OnEnable() {
  ShowState();
}

void MuteToggle::Toggle() {
  sw::AudioMix& mix = sw::AudioMix::Of(GetWorld());
  mix.SetMuted(!mix.Muted());
  ShowState();
}

bool MuteToggle::Muted() const {
  return sw::AudioMix::Of(GetWorld()).Muted();
}

void MuteToggle::ShowState() {
  if (sw::TextLabel* text = label.Get()) text->text = Muted() ? offText : onText;
}

}  // namespace starward
