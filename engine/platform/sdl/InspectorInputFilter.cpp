/*
 * Answers, event by event, whether the inspector keeps an input from the game. A press is tested
 * against the rectangles last set, and the result is remembered: a flag for the left mouse button,
 * a list entry for each captured finger. Moves and releases look only at that memory, not at the
 * rectangles, so events must come in the order they were polled.
 */
#include "engine/platform/sdl/InspectorInputFilter.h"

#include <algorithm>

namespace sw {

void InspectorInputFilter::SetWindowSize(int width, int height) {
  width_ = static_cast<float>(width);
  height_ = static_cast<float>(height);
}

bool InspectorInputFilter::Over(float x, float y) const {
  // The right and bottom edges are exclusive: x 10 with width 20 covers 10 up to, but not
  // including, 30.
  for (const Rect& r : rects_)
    if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return true;
  return false;
}

bool InspectorInputFilter::Captured(const SDL_TouchFingerEvent& f, bool release) {
  auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& k) {
    return k.touchId == f.touchId && k.fingerId == f.fingerId;
  });
  if (it == fingers_.end()) return false;
  // The release itself still counts as captured; only later events of this finger go to the game.
  if (release) fingers_.erase(it);
  return true;
}

bool InspectorInputFilter::Consumes(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN: {
      const bool over = Over(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      if (e.button.button != SDL_BUTTON_LEFT) return over;  // the game takes only the left
      mouseCaptured_ = over;
      return over;
    }
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_LEFT) return false;
      if (!mouseCaptured_) return false;
      mouseCaptured_ = false;
      return true;
    case SDL_MOUSEMOTION:
      return mouseCaptured_;
    case SDL_MOUSEWHEEL:
      // The pointer's position is not looked at: any open window takes the wheel.
      return !rects_.empty();
    case SDL_FINGERDOWN: {
      const SDL_TouchFingerEvent& f = e.tfinger;
      Captured(f, true);  // a stale record of this finger must not linger
      // Normalized positions become window units here, the units of the rectangles: 0.5 of a 540
      // wide window is 270.
      if (!Over(f.x * width_, f.y * height_)) return false;
      fingers_.push_back({f.touchId, f.fingerId});
      return true;
    }
    case SDL_FINGERMOTION:
      return Captured(e.tfinger, false);
    case SDL_FINGERUP:
      return Captured(e.tfinger, true);
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
      return wantsText_;
    default:
      return false;
  }
}

}  // namespace sw
