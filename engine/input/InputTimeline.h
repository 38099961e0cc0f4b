#pragma once

// A scripted input timeline: touches, keys, clicks on widgets and changes of
// the local clock, each at a frame number or a time, for the headless runner
// and tests. One event per line:
//
//   # comment
//   <when> down <finger> <x> <y>     finger touches the screen (pixels from lower left)
//   <when> move <finger> <x> <y>
//   <when> up <finger>
//   <when> key <S|L|B|D|F1|Escape|P|Back|FocusLost>   the key goes down in that frame
//   <when> click <entity path>       the rest of the line is the path
//   <when> clock <YYYY-MM-DDTHH:MM:SS>
//   <when> advance-clock <seconds>   also "90s", "15m", "2h", "1d"
//   <when> screen <w> <h> [<left> <right> <top> <bottom>]
//                                    the screen's size in pixels from that frame on (a turned
//                                    phone, a resized window), with its safe insets (default 0)
//
// <when> is a frame number ("120") or a time in seconds of real frame time
// ("2.5s"), which becomes the first frame starting at or after it. Events of
// one frame apply in file order, before the frame runs.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Input.h"

namespace sw {
class ScriptedInput;
}

namespace sw {

class InputTimeline {
 public:
  enum class Kind : uint8_t { Down, Move, Up, Key, Click, SetClock, AdvanceClock, Screen };
  struct Event {
    uint64_t frame = 0;
    Kind kind = Kind::Down;
    int finger = 0;
    float x = 0, y = 0;
    Key key = Key::S;
    std::string text;           // click: entity path; clock: date-time
    double seconds = 0;         // advance-clock
    int width = 0, height = 0;  // screen, with its insets left, right, top, bottom
    float insets[4] = {0, 0, 0, 0};
    int line = 0;
  };

  /// What the timeline does beyond the input state; each may be empty.
  struct Hooks {
    std::function<void(const std::string& entityPath)> click;
    std::function<void(const std::string& dateTime)> setClock;
    std::function<void(double seconds)> advanceClock;
    /// A `screen` event, to apply before the frame's input and widgets.
    std::function<void(const Event& screen)> screen;
  };

  /// Parses the text; `dt` converts times to frames. Throws std::runtime_error
  /// naming `file`, the line and the problem.
  static InputTimeline Parse(std::string_view text, double dt, const std::string& file);

  const std::vector<Event>& Events() const { return events_; }

  /// Writes the input of `frame` into `input`: touches that ended last frame
  /// go, the others become stationary, keys are released, then this frame's
  /// events apply, hooks included. Call once per frame, frames in order.
  void Apply(uint64_t frame, InputState& input, const Hooks& hooks);

  /// For a platform whose input source writes the input state itself: queues
  /// every touch and key event into `input`, once, before the first frame.
  void QueueInput(ScriptedInput& input) const;
  /// Runs the clicks and clock changes of `frame` (and of earlier frames not
  /// yet run). Call once per frame, frames in order.
  void RunHooks(uint64_t frame, const Hooks& hooks);
  /// Runs the screen changes of `frame` (and of earlier frames not yet run) through
  /// `hooks.screen`; call before the frame, so the frame is laid out and hit-tested at the new
  /// size. `Apply` runs them itself.
  void RunScreenChanges(uint64_t frame, const Hooks& hooks);

 private:
  std::vector<Event> events_;
  size_t next_ = 0;
  size_t nextHook_ = 0;
  size_t nextScreen_ = 0;
};

}  // namespace sw
