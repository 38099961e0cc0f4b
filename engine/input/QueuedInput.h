#pragma once

// Touches and keys from a platform's event callbacks. Events are collected as
// they arrive and written into the input state at the start of the next
// frame, with the same rules as scripted input: a touch is Began in its first
// frame, Moved or Stationary after, Ended (still listed) in its last, and gone
// in the next; a touch that goes down and lifts between two frames is Began in
// one frame and Ended in the next. The left mouse button held is a touch with
// finger id 0; screen fingers take the smallest free id, so the first finger
// is 0 too. Positions are drawable pixels from the lower-left corner; each
// platform converts its own event units before handing them in.

#include <cstdint>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputSource.h"

namespace sw {

class QueuedInput : public InputSource {
 public:
  void WriteFrame(InputState& state, uint64_t frame) override;

  /// The left mouse button went down or up; ignored while a finger holds id 0.
  void MouseButton(bool down, float x, float y);
  /// The mouse moved; only a held button makes it a touch move.
  void MouseMove(float x, float y);
  /// A screen finger, known to the platform by (device, finger), went down,
  /// moved or lifted. Moves and lifts of fingers never seen going down are ignored.
  void FingerDown(int64_t device, int64_t finger, float x, float y);
  void FingerMove(int64_t device, int64_t finger, float x, float y);
  void FingerUp(int64_t device, int64_t finger, float x, float y);
  /// A key went down (repeats are the platform's to drop).
  void KeyDown(Key key);
  /// Lifts every finger and the mouse, as when the page or window loses them.
  void ReleaseAll();

 private:
  enum class Kind : uint8_t { Down, Move, Up };
  struct Event {
    Kind kind;
    int id;
    float x, y;
  };
  struct Finger {
    int64_t device, finger;
    int id;
  };
  struct Live {
    Touch touch;
    bool downThisFrame = false;
    bool liftPending = false;
  };

  int FreeId() const;
  int FingerId(int64_t device, int64_t finger) const;
  void Queue(Kind kind, int id, float x, float y) { events_.push_back({kind, id, x, y}); }
  Live* FindLive(int id);

  bool mouseDown_ = false;
  float mouseX_ = 0, mouseY_ = 0;
  std::vector<Finger> fingers_;
  std::vector<Event> events_, deferred_, incoming_;
  std::vector<int> deferredIds_;
  std::vector<Live> live_;
  bool keys_[static_cast<size_t>(Key::Count)] = {};
};

}  // namespace sw
