#include "engine/platform/sdl/SdlInput.h"

#include <algorithm>

namespace sw {

void SdlInput::SetSurface(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
  scaleX_ = windowWidth > 0 ? static_cast<float>(pixelWidth) / static_cast<float>(windowWidth) : 1;
  scaleY_ =
      windowHeight > 0 ? static_cast<float>(pixelHeight) / static_cast<float>(windowHeight) : 1;
  pixelWidth_ = pixelWidth;
  pixelHeight_ = pixelHeight;
}

int SdlInput::FreeId() const {
  for (int id = 0;; ++id) {
    bool used = mouseDown_ && id == 0;
    for (const Finger& f : fingers_) used = used || f.id == id;
    if (!used) return id;
  }
}

int SdlInput::FingerIdFor(const SDL_TouchFingerEvent& f, bool create) {
  for (const Finger& known : fingers_)
    if (known.touchId == f.touchId && known.fingerId == f.fingerId) return known.id;
  if (!create) return -1;
  const int id = FreeId();
  fingers_.push_back({f.touchId, f.fingerId, id});
  return id;
}

void SdlInput::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
      const float x = static_cast<float>(e.button.x) * scaleX_;
      const float y = static_cast<float>(pixelHeight_) - static_cast<float>(e.button.y) * scaleY_;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (down == mouseDown_) return;
      // A finger already holding id 0 leaves the mouse out.
      bool zeroTaken = false;
      for (const Finger& f : fingers_) zeroTaken = zeroTaken || f.id == 0;
      if (down && zeroTaken) return;
      mouseDown_ = down;
      Queue(down ? Kind::Down : Kind::Up, 0, x, y);
      return;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return;
      Queue(Kind::Move, 0, static_cast<float>(e.motion.x) * scaleX_,
            static_cast<float>(pixelHeight_) - static_cast<float>(e.motion.y) * scaleY_);
      return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const SDL_TouchFingerEvent& f = e.tfinger;
      if (f.touchId == SDL_MOUSE_TOUCHID) return;
      const int id = FingerIdFor(f, e.type == SDL_FINGERDOWN);
      if (id < 0) return;
      // Finger positions are normalized to the window, y down.
      const float pixelX = std::clamp(f.x, 0.0f, 1.0f) * static_cast<float>(pixelWidth_);
      const float pixelY = (1 - std::clamp(f.y, 0.0f, 1.0f)) * static_cast<float>(pixelHeight_);
      if (e.type == SDL_FINGERUP)
        fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(),
                                      [&](const Finger& k) { return k.id == id; }),
                       fingers_.end());
      Queue(e.type == SDL_FINGERDOWN ? Kind::Down
            : e.type == SDL_FINGERUP ? Kind::Up
                                     : Kind::Move,
            id, pixelX, pixelY);
      return;
    }
    case SDL_KEYDOWN: {
      if (e.key.repeat) return;
      Key k = Key::Count;
      switch (e.key.keysym.sym) {
        case SDLK_s:
          k = Key::S;
          break;
        case SDLK_l:
          k = Key::L;
          break;
        case SDLK_b:
          k = Key::B;
          break;
        case SDLK_d:
          k = Key::D;
          break;
        case SDLK_F1:
          k = Key::F1;
          break;
        case SDLK_ESCAPE:
          k = Key::Escape;
          break;
        default:
          break;
      }
      if (k != Key::Count) keys_[static_cast<size_t>(k)] = true;
      return;
    }
    default:
      return;
  }
}

SdlInput::Live* SdlInput::FindLive(int id) {
  for (Live& l : live_)
    if (l.touch.fingerId == id) return &l;
  return nullptr;
}

void SdlInput::WriteFrame(InputState& state, uint64_t /*frame*/) {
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
  incoming_.insert(incoming_.end(), deferred_.begin(), deferred_.end());
  incoming_.insert(incoming_.end(), events_.begin(), events_.end());
  deferred_.clear();
  events_.clear();
  deferredIds_.clear();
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
    keys_[k] = false;
  }
}

}  // namespace sw
