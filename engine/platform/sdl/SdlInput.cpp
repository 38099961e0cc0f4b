/*
 * Turns SDL events into the finger, mouse, key and release calls of QueuedInput, converting
 * positions on the way. Mouse positions arrive in window units and go through the scales
 * SetSurface computes, while finger positions arrive as fractions and need only the pixel size.
 * Both depend on the last SetSurface call, so it has to be repeated when the window changes size.
 */
#include "engine/platform/sdl/SdlInput.h"

#include <algorithm>

namespace sw {

void SdlInput::SetSurface(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
  // A window 400 units wide with 800 drawable pixels gives 2; a width of zero gives 1 instead of a
  // division by zero.
  scaleX_ = windowWidth > 0 ? static_cast<float>(pixelWidth) / static_cast<float>(windowWidth) : 1;
  scaleY_ =
      windowHeight > 0 ? static_cast<float>(pixelHeight) / static_cast<float>(windowHeight) : 1;
  pixelWidth_ = pixelWidth;
  pixelHeight_ = pixelHeight;
}

void SdlInput::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
      // SDL counts y from the top: with 960 pixels of height and a scale of 2, an event at y 100
      // becomes 960 - 200 = 760.
      MouseButton(e.type == SDL_MOUSEBUTTONDOWN, static_cast<float>(e.button.x) * scaleX_,
                  static_cast<float>(pixelHeight_) - static_cast<float>(e.button.y) * scaleY_);
      return;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      MouseMove(static_cast<float>(e.motion.x) * scaleX_,
                static_cast<float>(pixelHeight_) - static_cast<float>(e.motion.y) * scaleY_);
      return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const SDL_TouchFingerEvent& f = e.tfinger;
      if (f.touchId == SDL_MOUSE_TOUCHID) return;
      // Finger positions are normalized to the window, y down.
      const float x = std::clamp(f.x, 0.0f, 1.0f) * static_cast<float>(pixelWidth_);
      const float y = (1 - std::clamp(f.y, 0.0f, 1.0f)) * static_cast<float>(pixelHeight_);
      if (e.type == SDL_FINGERDOWN)
        FingerDown(f.touchId, f.fingerId, x, y);
      else if (e.type == SDL_FINGERUP)
        FingerUp(f.touchId, f.fingerId, x, y);
      else
        FingerMove(f.touchId, f.fingerId, x, y);
      return;
    }
    case SDL_KEYDOWN: {
      // A held key counts once, however long it repeats.
      if (e.key.repeat) return;
      switch (e.key.keysym.sym) {
        case SDLK_s:
          return KeyDown(Key::S);
        case SDLK_l:
          return KeyDown(Key::L);
        case SDLK_b:
          return KeyDown(Key::B);
        case SDLK_d:
          return KeyDown(Key::D);
        case SDLK_F1:
          return KeyDown(Key::F1);
        case SDLK_ESCAPE:
          return KeyDown(Key::Escape);
        case SDLK_p:
          return KeyDown(Key::P);
        case SDLK_AC_BACK:
          return KeyDown(Key::Back);
        default:
          return;
      }
    }
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          focused_ = true;
          return;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          // Only a window that had the focus can lose it: a window under a display without a
          // window manager (the screenshot runs) never gains it, and must not pause itself.
          if (!focused_) return;
          // Cleared before reporting, so a minimise followed by a focus loss queues one FocusLost,
          // not two.
          focused_ = false;
          ReleaseAll();
          return KeyDown(Key::FocusLost);
        default:
          return;
      }
    case SDL_APP_WILLENTERBACKGROUND:
      // Unlike the window events above, going to the background is reported even when the window
      // had no focus.
      focused_ = false;
      ReleaseAll();
      return KeyDown(Key::FocusLost);
    default:
      return;
  }
}

}  // namespace sw
