#pragma once

// Decides which SDL pointer and key events belong to the open inspector and
// must not reach the game. A press decides for its whole gesture: one that
// goes down over the inspector's window keeps its moves and its release from
// the game even after leaving the window (or after the inspector closes), and
// one that goes down elsewhere is the game's to the end, release included,
// so the game never holds a touch whose lift it did not see. Keys belong to
// the inspector only while it edits text.

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace sw {

class InspectorInputFilter {
 public:
  struct Rect {
    float x, y, width, height;  // SDL window units, y down
  };

  /// The window's size in SDL event units (finger positions are normalized).
  void SetWindowSize(int width, int height);
  /// Where the inspector's windows were drawn last frame; empty while closed.
  void SetRects(const std::vector<Rect>& rects) { rects_ = rects; }
  /// Whether a text field has the keyboard.
  void SetWantsText(bool wantsText) { wantsText_ = wantsText; }

  /// True when the game must not see `event`.
  bool Consumes(const SDL_Event& event);

 private:
  struct Finger {
    int64_t touchId, fingerId;
  };
  bool Over(float x, float y) const;
  bool Captured(const SDL_TouchFingerEvent& f, bool release);

  float width_ = 540, height_ = 960;
  std::vector<Rect> rects_;
  bool wantsText_ = false;
  bool mouseCaptured_ = false;
  std::vector<Finger> fingers_;
};

}  // namespace sw
