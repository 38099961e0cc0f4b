#pragma once

// SDL events as the platform layer receives them, built for tests.

#include <SDL.h>

namespace sw::test {

/// A left-button press or release, or a motion, at pixel (x, y) from mouse `which`.
inline SDL_Event MouseEvent(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}

}  // namespace sw::test
