#pragma once

// Touches and keys from SDL events. Events are collected as they are polled
// and written into the input state at the start of the next frame, with the
// same rules as scripted input: a touch is Began in its first frame, Moved or
// Stationary after, Ended (still listed) in its last, and gone in the next; a
// touch that goes down and lifts between two frames is Began in one frame and
// Ended in the next. The left mouse button held is a touch with finger id 0;
// screen fingers take the smallest free id, so the first finger is 0 too.
// Mouse events that SDL makes from touches (`which` = SDL_TOUCH_MOUSEID) and
// finger events it makes from the mouse (SDL_MOUSE_TOUCHID) are ignored, so
// nothing is handled twice. Positions are drawable pixels from the lower-left.

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputSource.h"

namespace sw {

class SdlInput : public InputSource {
 public:
  /// The window's size in SDL's event units and in drawable pixels; they differ
  /// on high-density screens.
  void SetSurface(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);
  /// Takes one polled event; others than mouse, finger and key events are ignored.
  void HandleEvent(const SDL_Event& event);
  void WriteFrame(InputState& state, uint64_t frame) override;

 private:
  enum class Kind : uint8_t { Down, Move, Up };
  struct Event {
    Kind kind;
    int id;
    float x, y;
  };
  struct Finger {
    int64_t touchId, fingerId;
    int id;
  };
  struct Live {
    Touch touch;
    bool downThisFrame = false;
    bool liftPending = false;
  };

  int FreeId() const;
  int FingerIdFor(const SDL_TouchFingerEvent& f, bool create);
  void Queue(Kind kind, int id, float x, float y) { events_.push_back({kind, id, x, y}); }
  Live* FindLive(int id);

  float scaleX_ = 1, scaleY_ = 1;
  int pixelWidth_ = 540, pixelHeight_ = 960;
  bool mouseDown_ = false;
  std::vector<Finger> fingers_;
  std::vector<Event> events_, deferred_, incoming_;
  std::vector<int> deferredIds_;
  std::vector<Live> live_;
  bool keys_[static_cast<size_t>(Key::Count)] = {};
};

}  // namespace sw
