#pragma once

#include "engine/platform/Haptics.h"

namespace sw {

/// Vibration in the browser: the page's `navigator.vibrate`, where the browser has it (phones;
/// not desktop browsers, nor Safari). Each buzz also counts in `Module.vibrations`, so the
/// browser tests can see it without a motor. The call needs no permission; a browser that
/// ignores it (no user gesture yet, silent mode) simply does not buzz.
class WebHaptics final : public Haptics {
 public:
  WebHaptics();

  bool Available() const override { return available_; }
  void Vibrate(float seconds, float strength) override;

 private:
  bool available_ = false;
};

}  // namespace sw
