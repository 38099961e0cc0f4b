/*
 * Keeps a list of events sorted by frame with a cursor into it, and turns the events due at each
 * WriteFrame call into that frame's keys and touch list. The public calls only build an event and
 * pass it to Queue, so nothing reaches the input state before WriteFrame consumes it. Live touches
 * carry over from frame to frame, so WriteFrame expects rising frame numbers.
 */
#include "engine/input/ScriptedInput.h"

#include <algorithm>
#include <string>

#include "engine/core/Errors.h"

namespace sw {

void ScriptedInput::Queue(Event e) {
  if (e.frame < nextFrame_)
    throw EngineError("scripted input for frame " + std::to_string(e.frame) +
                      ", which has already been written");
  // The search starts at the cursor, so consumed events keep their places. An event lands after
  // those already queued for its frame: with frames 3 and 5 waiting, another 3 goes between them.
  auto at = std::upper_bound(events_.begin() + static_cast<std::ptrdiff_t>(next_), events_.end(),
                             e.frame, [](uint64_t f, const Event& ev) { return f < ev.frame; });
  events_.insert(at, e);
}

void ScriptedInput::TouchDown(uint64_t frame, int fingerId, float x, float y) {
  Queue({frame, Kind::Down, fingerId, x, y, Key::S});
}
void ScriptedInput::TouchMove(uint64_t frame, int fingerId, float x, float y) {
  Queue({frame, Kind::Move, fingerId, x, y, Key::S});
}
void ScriptedInput::TouchUp(uint64_t frame, int fingerId) {
  Queue({frame, Kind::Up, fingerId, 0, 0, Key::S});
}
void ScriptedInput::TouchUp(uint64_t frame, int fingerId, float x, float y) {
  Queue({frame, Kind::UpAt, fingerId, x, y, Key::S});
}
void ScriptedInput::Tap(uint64_t frame, int fingerId, float x, float y) {
  TouchDown(frame, fingerId, x, y);
  TouchUp(frame + 1, fingerId);
}
void ScriptedInput::KeyDown(uint64_t frame, Key key) {
  Queue({frame, Kind::KeyDown, 0, 0, 0, key});
}

ScriptedInput::LiveTouch* ScriptedInput::FindLive(int fingerId) {
  for (LiveTouch& t : live_)
    if (t.touch.fingerId == fingerId) return &t;
  return nullptr;
}

void ScriptedInput::WriteFrame(InputState& state, uint64_t frame) {
  // Dropping ended touches before reading events lets a finger id go down again: a tap at frame 5
  // is Began in 5 and Ended in 6, and its id is free in 7.
  live_.erase(std::remove_if(live_.begin(), live_.end(),
                             [](const LiveTouch& t) { return t.touch.phase == TouchPhase::Ended; }),
              live_.end());
  for (LiveTouch& t : live_) {
    t.touch.phase = TouchPhase::Stationary;
    if (t.liftPending) {
      t.liftPending = false;
      t.touch.x = t.liftX;
      t.touch.y = t.liftY;
      t.touch.phase = TouchPhase::Ended;
    }
  }

  state.ClearKeys();
  std::string error;
  // Keeps only the first error of the frame.
  auto fail = [&](int fingerId, const char* what) {
    if (error.empty())
      error = "scripted touch " + std::to_string(fingerId) + " " + what + " in frame " +
              std::to_string(frame);
  };
  // Events of skipped frames are also due, since the test is not for equality.
  for (; next_ < events_.size() && events_[next_].frame <= frame; ++next_) {
    const Event& e = events_[next_];
    if (e.kind == Kind::KeyDown) {
      state.SetKeyDown(e.key, true);
      continue;
    }
    LiveTouch* t = FindLive(e.fingerId);
    if (e.kind == Kind::Down) {
      if (t) {
        fail(e.fingerId, t->touch.phase == TouchPhase::Ended ? "lifts and goes down again"
                                                             : "goes down while already down");
        continue;
      }
      live_.push_back({Touch{e.fingerId, e.x, e.y, TouchPhase::Began}});
      continue;
    }
    if (!t || t->touch.phase == TouchPhase::Ended || t->liftPending) {
      fail(e.fingerId, e.kind == Kind::Move ? "moves while not down" : "lifts while not down");
      continue;
    }
    // A plain Up carries placeholder zeros, so the touch's current position is used.
    const float x = e.kind == Kind::Up ? t->touch.x : e.x;
    const float y = e.kind == Kind::Up ? t->touch.y : e.y;
    if (e.kind == Kind::Move) {
      t->touch.x = x;
      t->touch.y = y;
      if (t->touch.phase != TouchPhase::Began) t->touch.phase = TouchPhase::Moved;
    } else if (t->touch.phase == TouchPhase::Began) {
      // The lift position is held back too, and shows only with the Ended phase.
      t->liftPending = true;
      t->liftX = x;
      t->liftY = y;
    } else {
      t->touch.x = x;
      t->touch.y = y;
      t->touch.phase = TouchPhase::Ended;
    }
  }
  nextFrame_ = frame + 1;

  std::vector<Touch>& out = state.MutableTouches();
  out.clear();
  for (const LiveTouch& t : live_) out.push_back(t.touch);
  // Thrown last, when the cursor and touches are up to date, so the next call carries on.
  if (!error.empty()) throw EngineError(error);
}

}  // namespace sw
