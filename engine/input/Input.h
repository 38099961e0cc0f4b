#pragma once

// What the player's fingers and keys did this frame. A backend (scripted for
// tests and the headless runner, SDL on the desktop) writes it before each
// frame; handlers only read it.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/Vec3.h"

namespace sw {

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended };

struct Touch {
  int fingerId = 0;
  /// Pixels from the lower-left corner of the screen.
  float x = 0, y = 0;
  TouchPhase phase = TouchPhase::Began;
};

/// Keys, and two signals a platform reports as if they were keys, so that scripts, recordings
/// and replays carry them like any key: Back is the phone's or browser's back gesture, FocusLost
/// the moment the window or page stops having the player's attention (focus gone, minimised,
/// hidden).
enum class Key : uint8_t { S, L, B, D, F1, Escape, P, Back, FocusLost, Count };

/// The key's name in input files: "S", "L", "B", "D", "F1", "Escape", "P", "Back", "FocusLost".
const char* KeyName(Key key);
/// The key a name stands for; false for an unknown name.
bool KeyFromName(std::string_view name, Key& key);

class InputState {
 public:
  int TouchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int i) const { return touches_[static_cast<size_t>(i)]; }
  /// Whether the pointer with id 0 lies over a widget that catches touches.
  bool IsPointerOverUi() const { return pointerOverUi_; }
  bool GetKeyDown(Key k) const { return keysDown_[static_cast<size_t>(k)]; }

  // Written by the input backend, once per frame before the frame runs.
  std::vector<Touch>& MutableTouches() { return touches_; }
  void SetPointerOverUi(bool over) { pointerOverUi_ = over; }
  void SetKeyDown(Key k, bool down) { keysDown_[static_cast<size_t>(k)] = down; }
  void ClearKeys() {
    for (bool& k : keysDown_) k = false;
  }

 private:
  std::vector<Touch> touches_;
  bool pointerOverUi_ = false;
  bool keysDown_[static_cast<size_t>(Key::Count)] = {};
};

}  // namespace sw
