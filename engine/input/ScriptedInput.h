#pragma once

// Input played from a script of touch and key events at frame numbers, for
// tests and replays. Each frame it writes, in order:
//   1. touches that ended in the previous frame are gone; the others turn
//      Stationary;
//   2. a lift queued in the frame its touch went down takes effect now, so
//      every touch is seen Began before it is seen Ended;
//   3. this frame's events, in the order they were queued: a touch going down
//      is Began, a move makes it Moved, a lift makes it Ended; an Ended touch
//      is still in the list for its last frame;
//   4. keys are down only in the frame they were queued for.
// Touches are listed in the order they went down. A script error (a second
// press of a finger that is down, a move or lift of one that is not) is
// thrown after the frame is written; the rest of the script goes on.

#include <cstdint>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputSource.h"

namespace sw {

class ScriptedInput : public InputSource {
 public:
  /// Events take frame numbers as `World::FrameCount()` reads while the frame
  /// runs; a frame already written throws `EngineError`. Positions are pixels
  /// from the lower-left corner.
  void TouchDown(uint64_t frame, int fingerId, float x, float y);
  void TouchMove(uint64_t frame, int fingerId, float x, float y);
  /// Lifts the finger where it is.
  void TouchUp(uint64_t frame, int fingerId);
  /// Moves the finger to (x, y) as it lifts.
  void TouchUp(uint64_t frame, int fingerId, float x, float y);
  /// Down in `frame`, lifted at the same point in the next.
  void Tap(uint64_t frame, int fingerId, float x, float y);
  void KeyDown(uint64_t frame, Key key);

  /// Whether every queued event has been written.
  bool Finished() const { return next_ == events_.size(); }

  void WriteFrame(InputState& state, uint64_t frame) override;

 private:
  enum class Kind : uint8_t { Down, Move, Up, UpAt, KeyDown };
  struct Event {
    uint64_t frame;
    Kind kind;
    int fingerId;
    float x, y;
    Key key;
  };
  struct LiveTouch {
    Touch touch;
    bool liftPending = false;  // lifted in the frame it went down
    float liftX = 0, liftY = 0;
  };

  void Queue(Event e);
  LiveTouch* FindLive(int fingerId);

  std::vector<Event> events_;  // sorted by frame, queue order within a frame
  size_t next_ = 0;
  uint64_t nextFrame_ = 0;  // the first frame not yet written
  std::vector<LiveTouch> live_;
};

}  // namespace sw
