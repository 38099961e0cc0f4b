/*
 * Holds one SDL haptic device that supports simple rumble, if there is one, from construction to
 * destruction and plays every buzz on it.
 */
#include "engine/platform/sdl/SdlHaptics.h"

#include <SDL.h>

#include <algorithm>

namespace sw {

SdlHaptics::SdlHaptics() {
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return;
  for (int i = 0; i < SDL_NumHaptics() && !device_; ++i) {
    SDL_Haptic* haptic = SDL_HapticOpen(i);
    if (!haptic) continue;
    if (SDL_HapticRumbleSupported(haptic) == SDL_TRUE && SDL_HapticRumbleInit(haptic) == 0) {
      device_ = haptic;
    } else {
      SDL_HapticClose(haptic);
    }
  }
}

SdlHaptics::~SdlHaptics() {
  if (device_) SDL_HapticClose(device_);
  SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void SdlHaptics::Vibrate(float seconds, float strength) {
  // The negated comparisons also turn away NaN.
  if (!device_ || !(seconds > 0) || !(strength > 0)) return;
  // Capped before the cast, so 5 seconds plays as 2000 ms and even infinity fits Uint32.
  const auto ms = static_cast<Uint32>(std::min(seconds, 2.0f) * 1000);
  SDL_HapticRumblePlay(device_, std::min(strength, 1.0f), ms);
}

}  // namespace sw
