/*
 * Logs each vibration request with its length, strength and the world's frame number.
 */
#include "engine/platform/headless/RecordingHaptics.h"

#include "engine/core/World.h"

namespace sw {

void RecordingHaptics::Vibrate(float seconds, float strength) {
  Record& r = records_.Append();
  r.seconds = seconds;
  r.strength = strength;
  r.frame = world_->FrameCount();
}

}  // namespace sw
