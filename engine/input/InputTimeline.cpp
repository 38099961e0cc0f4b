/*
 * Turns a text script of timed events into a list sorted by frame, then plays it back. `Parse`
 * reads and checks the whole list up front, so a bad line throws before anything runs. Playback
 * has two routes: `Apply` writes touches and keys into the input state and fires the hooks itself,
 * while `QueueInput` hands touches and keys to a `ScriptedInput` and leaves the rest to `RunHooks`
 * and `RunScreenChanges`. Apart from `QueueInput`, these walk the list with cursors that only move
 * forward, so a timeline plays once.
 */
#include "engine/input/InputTimeline.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <stdexcept>

#include "engine/input/InputText.h"
#include "engine/input/ScriptedInput.h"

namespace sw {
namespace {

using input_text::NextWord;
using input_text::ToNumber;
using input_text::Trim;

}  // namespace

InputTimeline InputTimeline::Parse(std::string_view text, double dt, const std::string& file) {
  InputTimeline timeline;
  int lineNumber = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
    // With no newline left, `start` lands one past the end and the loop stops.
    start = end == std::string_view::npos ? text.size() + 1 : end + 1;
    ++lineNumber;
    std::string_view rest = Trim(line);
    if (rest.empty() || rest.front() == '#') continue;
    // Throws, so the code after a failed check never sees the bad value.
    auto fail = [&](const std::string& problem) -> void {
      throw std::runtime_error(file + ":" + std::to_string(lineNumber) + ": " + problem);
    };

    Event e;
    e.line = lineNumber;
    std::string_view when = NextWord(rest);
    double value = 0;
    // A lone "s" falls through to the frame-number branch and fails there. With `dt` 0.02, "2.51s"
    // gives 125.5 and so frame 126; the 1e-9 keeps a quotient that rounding left just above 125
    // from becoming 126.
    if (when.size() > 1 && when.back() == 's') {
      if (!ToNumber(when.substr(0, when.size() - 1), value) || value < 0)
        fail("'" + std::string(when) + "' is not a time in seconds");
      // The first frame whose start time is at or after the given time.
      e.frame = static_cast<uint64_t>(std::ceil(value / dt - 1e-9));
    } else {
      if (!ToNumber(when, value) || value < 0 || value != std::floor(value))
        fail("'" + std::string(when) + "' is neither a frame number nor a time like 2.5s");
      e.frame = static_cast<uint64_t>(value);
    }
    std::string_view action = NextWord(rest);
    // Each call takes the next word off `rest`, so calls must follow the order of the fields on
    // the line.
    auto number = [&](const char* what) {
      double v = 0;
      std::string_view w = NextWord(rest);
      if (!ToNumber(w, v)) fail(std::string("expected ") + what + ", got '" + std::string(w) + "'");
      return v;
    };
    if (action == "down" || action == "move") {
      e.kind = action == "down" ? Kind::Down : Kind::Move;
      e.finger = static_cast<int>(number("a finger number"));
      e.x = static_cast<float>(number("x in pixels"));
      e.y = static_cast<float>(number("y in pixels"));
    } else if (action == "up") {
      e.kind = Kind::Up;
      e.finger = static_cast<int>(number("a finger number"));
    } else if (action == "key") {
      e.kind = Kind::Key;
      std::string_view k = NextWord(rest);
      if (!KeyFromName(k, e.key))
        fail("unknown key '" + std::string(k) + "' (S, L, B, D, F1, Escape)");
    } else if (action == "click") {
      e.kind = Kind::Click;
      // Takes the whole remainder, because an entity path may contain spaces; `rest` is then
      // emptied to pass the leftover check below.
      e.text = std::string(Trim(rest));
      rest = {};
      if (e.text.empty()) fail("click needs an entity path");
    } else if (action == "clock") {
      e.kind = Kind::SetClock;
      e.text = std::string(NextWord(rest));
      if (e.text.empty()) fail("clock needs a date-time like 2024-05-01T12:00:00");
    } else if (action == "advance-clock") {
      e.kind = Kind::AdvanceClock;
      std::string_view w = NextWord(rest);
      double unit = 1;
      if (!w.empty()) {
        // The suffix is cut off before the number is read: "15m" becomes 15 times 60, or 900
        // seconds. Without a suffix the unit stays one second.
        switch (w.back()) {
          case 's':
            unit = 1;
            w.remove_suffix(1);
            break;
          case 'm':
            unit = 60;
            w.remove_suffix(1);
            break;
          case 'h':
            unit = 3600;
            w.remove_suffix(1);
            break;
          case 'd':
            unit = 86400;
            w.remove_suffix(1);
            break;
          default:
            break;
        }
      }
      if (!ToNumber(w, e.seconds)) fail("advance-clock needs a duration like 90s, 15m or 2h");
      e.seconds *= unit;
    } else if (action == "screen") {
      e.kind = Kind::Screen;
      const double w = number("a width in pixels"), h = number("a height in pixels");
      if (w < 1 || h < 1 || w != std::floor(w) || h != std::floor(h) || w > 65536 || h > 65536)
        fail("the screen needs a whole width and height of at least 1 pixel");
      e.width = static_cast<int>(w);
      e.height = static_cast<int>(h);
      // Insets are all or nothing: once one is present, four are required.
      if (!Trim(rest).empty()) {
        for (float& inset : e.insets) {
          inset = static_cast<float>(number("four insets (left right top bottom)"));
          if (!(inset >= 0)) fail("screen insets must not be negative");
        }
      }
    } else {
      fail("unknown action '" + std::string(action) +
           "' (down, move, up, key, click, clock, advance-clock, screen)");
    }
    // Catches surplus words for every action, such as the 3 in "5 up 0 3".
    if (!Trim(rest).empty()) fail("unexpected '" + std::string(Trim(rest)) + "'");
    timeline.events_.push_back(std::move(e));
  }
  // Playback stops at the first event past the current frame, so it needs this order. The sort is
  // stable to keep file order within a frame.
  std::stable_sort(timeline.events_.begin(), timeline.events_.end(),
                   [](const Event& a, const Event& b) { return a.frame < b.frame; });

  // Fingers go down before they move or lift, and not twice.
  std::map<int, bool> down;
  // Checked after sorting, since lines may stand in the file out of time order. A finger not seen
  // before reads as false from the map, meaning up.
  for (const Event& e : timeline.events_) {
    auto fail = [&](const std::string& problem) {
      throw std::runtime_error(file + ":" + std::to_string(e.line) + ": " + problem);
    };
    if (e.kind == Kind::Down) {
      if (down[e.finger]) fail("finger " + std::to_string(e.finger) + " is already down");
      down[e.finger] = true;
    } else if (e.kind == Kind::Move || e.kind == Kind::Up) {
      if (!down[e.finger]) fail("finger " + std::to_string(e.finger) + " is not down");
      if (e.kind == Kind::Up) down[e.finger] = false;
    }
  }
  return timeline;
}

void InputTimeline::Apply(uint64_t frame, InputState& input, const Hooks& hooks) {
  // Runs first, so a screen change precedes the other events of its frame even when it stands
  // later in the file.
  RunScreenChanges(frame, hooks);
  std::vector<Touch>& touches = input.MutableTouches();
  touches.erase(std::remove_if(touches.begin(), touches.end(),
                               [](const Touch& t) { return t.phase == TouchPhase::Ended; }),
                touches.end());
  // A held touch stays stationary unless an event below changes it.
  for (Touch& t : touches) t.phase = TouchPhase::Stationary;
  input.ClearKeys();

  auto find = [&](int finger) -> Touch* {
    for (Touch& t : touches)
      if (t.fingerId == finger) return &t;
    return nullptr;
  };
  // Takes overdue events too: if frame 6 follows frame 3, those of 4 and 5 apply now.
  while (next_ < events_.size() && events_[next_].frame <= frame) {
    const Event& e = events_[next_++];
    switch (e.kind) {
      case Kind::Down:
        touches.push_back({e.finger, e.x, e.y, TouchPhase::Began});
        break;
      case Kind::Move:
        if (Touch* t = find(e.finger)) {
          t->x = e.x;
          t->y = e.y;
          // A touch that goes down and moves in one frame stays Began at the new position, so the
          // press isn't lost to readers.
          if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
        }
        break;
      case Kind::Up:
        // The touch stays listed as Ended for this frame; the next call removes it.
        if (Touch* t = find(e.finger)) t->phase = TouchPhase::Ended;
        break;
      case Kind::Key:
        input.SetKeyDown(e.key, true);
        break;
      case Kind::Click:
        if (hooks.click) hooks.click(e.text);
        break;
      case Kind::SetClock:
        if (hooks.setClock) hooks.setClock(e.text);
        break;
      case Kind::AdvanceClock:
        if (hooks.advanceClock) hooks.advanceClock(e.seconds);
        break;
      case Kind::Screen:
        break;  // before the touches, below
    }
  }
}

// Moves no cursor, so `RunHooks` and `RunScreenChanges` still start from the first event.
void InputTimeline::QueueInput(ScriptedInput& input) const {
  for (const Event& e : events_) {
    switch (e.kind) {
      case Kind::Down:
        input.TouchDown(e.frame, e.finger, e.x, e.y);
        break;
      case Kind::Move:
        input.TouchMove(e.frame, e.finger, e.x, e.y);
        break;
      case Kind::Up:
        input.TouchUp(e.frame, e.finger);
        break;
      case Kind::Key:
        input.KeyDown(e.frame, e.key);
        break;
      default:
        break;
    }
  }
}

void InputTimeline::RunScreenChanges(uint64_t frame, const Hooks& hooks) {
  // This cursor steps over events of every kind, leaving the others for `next_` or `nextHook_` to
  // reach.
  while (nextScreen_ < events_.size() && events_[nextScreen_].frame <= frame) {
    const Event& e = events_[nextScreen_++];
    if (e.kind == Kind::Screen && hooks.screen) hooks.screen(e);
  }
}

void InputTimeline::RunHooks(uint64_t frame, const Hooks& hooks) {
  // `nextHook_` is separate from `next_`, so using this alongside `Apply` would run each click and
  // clock change twice.
  while (nextHook_ < events_.size() && events_[nextHook_].frame <= frame) {
    const Event& e = events_[nextHook_++];
    if (e.kind == Kind::Click && hooks.click) hooks.click(e.text);
    if (e.kind == Kind::SetClock && hooks.setClock) hooks.setClock(e.text);
    if (e.kind == Kind::AdvanceClock && hooks.advanceClock) hooks.advanceClock(e.seconds);
  }
}

}  // namespace sw
