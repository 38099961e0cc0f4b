#pragma once

// The banner that announces a boss. Each time its entity is activated (the
// boss's arrival list does that) it blinks for `duration` seconds of game
// time, `blinkInterval` on and `blinkInterval` dimmed, sounding the clip of
// the entity's AudioSource at the start of each of the first `beeps` blinks,
// and then deactivates its entity again.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace sw {
class AudioSource;
class WidgetGroup;
}  // namespace sw

namespace starward {

class BossWarning : public sw::Component {
 public:
  // Scene data.
  float duration = 3;           // seconds of game time the banner shows
  float blinkInterval = 0.25f;  // seconds lit, then as long dimmed
  float dimAlpha = 0.25f;       // the group's opacity while dimmed
  std::int32_t beeps = 3;       // blinks that sound the clip

  void OnCreate() override;
  void OnEnable() override;

 private:
  sw::Routine Blink();

  sw::Ref<sw::WidgetGroup> group;  // on the banner's entity; optional
  sw::Ref<sw::AudioSource> audio;  // on the banner's entity; optional
  sw::WaitSeconds half;
};

}  // namespace starward
