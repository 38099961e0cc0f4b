#pragma once

#include "engine/platform/Haptics.h"

struct _SDL_Haptic;

namespace sw {

/// Vibration on the desktop: the first haptic device SDL finds (a gamepad's rumble, a phone's
/// motor under SDL), opened for simple rumble. Without one it is never available and does
/// nothing, which is the usual case on a desktop.
class SdlHaptics final : public Haptics {
 public:
  SdlHaptics();
  ~SdlHaptics() override;
  SdlHaptics(const SdlHaptics&) = delete;
  SdlHaptics& operator=(const SdlHaptics&) = delete;

  bool Available() const override { return device_ != nullptr; }
  void Vibrate(float seconds, float strength) override;

 private:
  _SDL_Haptic* device_ = nullptr;
};

}  // namespace sw
