#pragma once

// Touches and keys from SDL events, queued by QueuedInput (which gives the
// frame rules). Mouse events that SDL makes from touches (`which` =
// SDL_TOUCH_MOUSEID) and finger events it makes from the mouse
// (SDL_MOUSE_TOUCHID) are ignored, so nothing is handled twice. Positions are
// drawable pixels from the lower-left. The window losing the focus (or being
// minimised or hidden, or the app going to the background) after it once had
// it lifts every finger and reports Key::FocusLost.

#include <SDL.h>

#include "engine/input/QueuedInput.h"

namespace sw {

class SdlInput : public QueuedInput {
 public:
  /// The window's size in SDL's event units and in drawable pixels; they differ
  /// on high-density screens.
  void SetSurface(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);
  /// Takes one polled event; others than mouse, finger, key and window-focus events are ignored.
  void HandleEvent(const SDL_Event& event);

 private:
  float scaleX_ = 1, scaleY_ = 1;
  int pixelWidth_ = 540, pixelHeight_ = 960;
  bool focused_ = false;  // the window has had the focus since it last lost it
};

}  // namespace sw
