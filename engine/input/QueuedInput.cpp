/*
 * Gathers mouse, finger and key events between frames and turns them into one touch list per
 * frame. The event methods settle which touch id an event belongs to and pass it to `Queue`;
 * `WriteFrame` ages the live touches, applies the waiting events and copies the result into the
 * input state. The mouse uses id 0 from the same range as the fingers. Lifts and repeated presses
 * that come too quickly are held back, so that Began and Ended show up in separate frames.
 */
#include "engine/input/QueuedInput.h"

#include <algorithm>

namespace sw {

// Gives the smallest id not in use: with the mouse down and one finger on 1, the next finger gets
// 2.
int QueuedInput::FreeId() const {
  for (int id = 0;; ++id) {
    bool used = mouseDown_ && id == 0;
    for (const Finger& f : fingers_) used = used || f.id == id;
    if (!used) return id;
  }
}

int QueuedInput::FingerId(int64_t device, int64_t finger) const {
  for (const Finger& known : fingers_)
    if (known.device == device && known.finger == finger) return known.id;
  return -1;
}

void QueuedInput::MouseButton(bool down, float x, float y) {
  // Also drops the release that follows a refused press, since `mouseDown_` was not set for it.
  if (down == mouseDown_) return;
  // A finger already holding id 0 leaves the mouse out.
  bool zeroTaken = false;
  for (const Finger& f : fingers_) zeroTaken = zeroTaken || f.id == 0;
  if (down && zeroTaken) return;
  mouseDown_ = down;
  mouseX_ = x;
  mouseY_ = y;
  Queue(down ? Kind::Down : Kind::Up, 0, x, y);
}

void QueuedInput::MouseMove(float x, float y) {
  if (!mouseDown_) return;
  // Kept so that `ReleaseAll` can lift the mouse where it last was.
  mouseX_ = x;
  mouseY_ = y;
  Queue(Kind::Move, 0, x, y);
}

void QueuedInput::FingerDown(int64_t device, int64_t finger, float x, float y) {
  if (FingerId(device, finger) >= 0) return;
  const int id = FreeId();
  fingers_.push_back({device, finger, id});
  Queue(Kind::Down, id, x, y);
}

void QueuedInput::FingerMove(int64_t device, int64_t finger, float x, float y) {
  const int id = FingerId(device, finger);
  if (id >= 0) Queue(Kind::Move, id, x, y);
}

void QueuedInput::FingerUp(int64_t device, int64_t finger, float x, float y) {
  const int id = FingerId(device, finger);
  if (id < 0) return;
  // Frees the id before the lift has reached a frame, so a new press may take it at once;
  // `WriteFrame` sorts out that overlap.
  fingers_.erase(
      std::remove_if(fingers_.begin(), fingers_.end(), [&](const Finger& k) { return k.id == id; }),
      fingers_.end());
  Queue(Kind::Up, id, x, y);
}

void QueuedInput::KeyDown(Key key) {
  // Stays set until the next `WriteFrame`, so several presses between two frames count as one.
  if (key != Key::Count) keys_[static_cast<size_t>(key)] = true;
}

void QueuedInput::ReleaseAll() {
  if (mouseDown_) MouseButton(false, mouseX_, mouseY_);
  while (!fingers_.empty()) {
    // Copied because `FingerUp` erases the element, which is also what ends this loop.
    const Finger f = fingers_.back();
    const Live* l = FindLive(f.id);
    FingerUp(f.device, f.finger, l ? l->touch.x : 0, l ? l->touch.y : 0);
  }
}

QueuedInput::Live* QueuedInput::FindLive(int id) {
  for (Live& l : live_)
    if (l.touch.fingerId == id) return &l;
  return nullptr;
}

void QueuedInput::WriteFrame(InputState& state, uint64_t /*frame*/) {
  live_.erase(std::remove_if(live_.begin(), live_.end(),
                             [](const Live& l) { return l.touch.phase == TouchPhase::Ended; }),
              live_.end());
  for (Live& l : live_) {
    l.touch.phase = l.liftPending ? TouchPhase::Ended : TouchPhase::Stationary;
    l.liftPending = false;
    l.downThisFrame = false;
  }

  // A finger pressed again after it lifted, before this frame, waits for the
  // next frame (its old touch is Ended in this one), and so do its later events.
  incoming_.clear();
  // Deferred events are older than the queued ones and go first, to keep the order of arrival.
  incoming_.insert(incoming_.end(), deferred_.begin(), deferred_.end());
  incoming_.insert(incoming_.end(), events_.begin(), events_.end());
  deferred_.clear();
  events_.clear();
  deferredIds_.clear();
  // Take down, up, down on one id before a single frame. This frame shows Began, with the lift
  // pending and the second down deferred. The next shows Ended and defers the down again, as the
  // old touch is still listed. The one after drops the old touch and shows Began.
  for (const Event& ev : incoming_) {
    const bool waiting =
        std::find(deferredIds_.begin(), deferredIds_.end(), ev.id) != deferredIds_.end();
    Live* l = waiting ? nullptr : FindLive(ev.id);
    if (!waiting && ev.kind == Kind::Down && l) {
      deferredIds_.push_back(ev.id);
    }
    if (waiting || (ev.kind == Kind::Down && l)) {
      deferred_.push_back(ev);
      continue;
    }
    switch (ev.kind) {
      case Kind::Down:
        live_.push_back({Touch{ev.id, ev.x, ev.y, TouchPhase::Began}, true, false});
        break;
      case Kind::Move:
        if (!l || l->liftPending || l->touch.phase == TouchPhase::Ended) break;
        l->touch.x = ev.x;
        l->touch.y = ev.y;
        // A touch that began in this frame takes the new position but stays Began.
        if (l->touch.phase == TouchPhase::Stationary) l->touch.phase = TouchPhase::Moved;
        break;
      case Kind::Up:
        if (!l || l->liftPending || l->touch.phase == TouchPhase::Ended) break;
        l->touch.x = ev.x;
        l->touch.y = ev.y;
        if (l->downThisFrame)
          l->liftPending = true;  // seen Began now, Ended next frame
        else
          l->touch.phase = TouchPhase::Ended;
        break;
    }
  }

  auto& touches = state.MutableTouches();
  touches.clear();
  for (const Live& l : live_) touches.push_back(l.touch);
  state.ClearKeys();
  for (size_t k = 0; k < static_cast<size_t>(Key::Count); ++k) {
    if (keys_[k]) state.SetKeyDown(static_cast<Key>(k), true);
    // Each press is reported in one frame only.
    keys_[k] = false;
  }
}

}  // namespace sw
