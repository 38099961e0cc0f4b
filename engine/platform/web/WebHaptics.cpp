/*
 * Asks the page once, at construction, whether it can vibrate, then folds each request's duration
 * and strength into a single length in milliseconds.
 */
#include "engine/platform/web/WebHaptics.h"

#include <emscripten.h>

#include <algorithm>

namespace sw {

WebHaptics::WebHaptics() {
  available_ =
      EM_ASM_INT({
        Module.vibrations = 0;
        return typeof navigator != 'undefined' && typeof navigator.vibrate == 'function' ? 1 : 0;
      }) != 0;
}

void WebHaptics::Vibrate(float seconds, float strength) {
  if (!available_ || !(seconds > 0) || !(strength > 0)) return;
  // The call has no strength; a weaker buzz is a shorter one.
  const int ms = static_cast<int>(std::min(seconds, 2.0f) * std::min(strength, 1.0f) * 1000);
  // Half a second at strength 0.4 gives 200; under 1 ms truncates to 0, which would cancel a
  // running vibration.
  if (ms <= 0) return;
  EM_ASM(
      {
        Module.vibrations = (Module.vibrations || 0) + 1;
        try {
          navigator.vibrate($0);
        } catch (e) {
        }
      },
      ms);
}

}  // namespace sw
