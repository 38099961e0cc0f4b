/*
 * Parses small timeline scripts and steps them through Apply one frame at a time, checking the
 * touches and keys left in the InputState and the calls made to the hooks. A script line starts
 * with a frame number or a time, and Parse gets the seconds per frame to turn times into frames.
 * Broken scripts must fail in Parse with the source name and line.
 */
#include "engine/input/InputTimeline.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace sw {
namespace {

TEST(InputTimeline, TouchesGoThroughTheirPhasesFrameByFrame) {
  InputTimeline t = InputTimeline::Parse(
      "# one finger drags, a second taps\n"
      "2 down 0 100 200\n"
      "3 move 0 110 205\n"
      "3 down 1 5 5\n"
      "0.1s up 0\n"  // 0.1 s at 1/60 s per frame: frame 6
      "4 up 1\n"
      "4 key S\n",
      1.0 / 60, "t.txt");
  InputState in;
  std::vector<std::string> seen;
  for (uint64_t f = 0; f < 8; ++f) {
    // No hooks are given, as this script holds just touches and a key. The same state is passed
    // each time, so a held finger stays in it from frame to frame.
    t.Apply(f, in, {});
    std::string s = std::to_string(f) + ":";
    for (int i = 0; i < in.TouchCount(); ++i) {
      const Touch& touch = in.GetTouch(i);
      // The phase's value indexes the letters, which relies on the enum order Began, Moved,
      // Stationary, Ended.
      s += " " + std::to_string(touch.fingerId) + "@" + std::to_string(static_cast<int>(touch.x)) +
           "=" + "BMSE"[static_cast<int>(touch.phase)];
    }
    if (in.GetKeyDown(Key::S)) s += " S";
    seen.push_back(s);
  }
  EXPECT_EQ(seen,
            (std::vector<std::string>{"0:", "1:", "2: 0@100=B", "3: 0@110=M 1@5=B",
                                      "4: 0@110=S 1@5=E S", "5: 0@110=S", "6: 0@110=E", "7:"}));
}

TEST(InputTimeline, ClicksAndClockChangesGoToTheirHooksInFileOrder) {
  // The frame 0 line stands last in the text but must run first; within frame 1 the order of the
  // lines holds. A plain number advances the clock in seconds, and 15m gives 15 * 60 = 900.
  InputTimeline t = InputTimeline::Parse(
      "1 click Canvas/Shop Panel/Buy\n1 clock 2024-05-01T12:00:00\n1 advance-clock 15m\n"
      "0 advance-clock 2.5\n",
      0.02, "t.txt");
  std::vector<std::string> calls;
  InputTimeline::Hooks hooks;
  hooks.click = [&](const std::string& p) { calls.push_back("click " + p); };
  hooks.setClock = [&](const std::string& d) { calls.push_back("clock " + d); };
  hooks.advanceClock = [&](double s) { calls.push_back("advance " + std::to_string(s)); };
  InputState in;
  t.Apply(0, in, hooks);
  t.Apply(1, in, hooks);
  EXPECT_EQ(calls, (std::vector<std::string>{"advance 2.500000", "click Canvas/Shop Panel/Buy",
                                             "clock 2024-05-01T12:00:00", "advance 900.000000"}));
}

TEST(InputTimeline, ScreenChangesRunBeforeTheirFramesTouches) {
  InputTimeline t = InputTimeline::Parse(
      "2 screen 960 540\n2 down 0 900 100\n3 screen 1080 2400 0 0 96 48\n", 1.0 / 60, "t.txt");
  std::vector<std::string> calls;
  InputTimeline::Hooks hooks;
  InputState in;
  // Reads the live state, so it shows how many touches existed when the hook ran: none in frame 2,
  // though a finger goes down in that same frame, and one in frame 3.
  hooks.screen = [&](const InputTimeline::Event& e) {
    // Insets come as left, right, top, bottom, so index 2 is the top: 96 in the second event, and
    // 0 in the first, whose line gives none.
    calls.push_back(std::to_string(e.width) + "x" + std::to_string(e.height) + " top " +
                    std::to_string(static_cast<int>(e.insets[2])) + ", " +
                    std::to_string(in.TouchCount()) + " touches");
  };
  for (uint64_t f = 0; f < 5; ++f) t.Apply(f, in, hooks);
  EXPECT_EQ(calls,
            (std::vector<std::string>{"960x540 top 0, 0 touches", "1080x2400 top 96, 1 touches"}));
}

TEST(InputTimeline, MistakesNameTheLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"1 jump", "t.txt:1: unknown action 'jump'"},
      {"\n\nx down 0 1 2", "t.txt:3: 'x' is neither a frame number"},
      {"1 down 0 1", "t.txt:1: expected y in pixels"},
      {"1 key Q", "t.txt:1: unknown key 'Q'"},
      {"1 move 0 1 2", "t.txt:1: finger 0 is not down"},
      {"1 down 0 1 2\n2 down 0 1 2", "t.txt:2: finger 0 is already down"},
      {"1 up 0 extra", "t.txt:1: unexpected 'extra'"},
      {"1 click", "t.txt:1: click needs an entity path"},
      {"1 screen 0 960", "t.txt:1: the screen needs a whole width and height"},
      {"1 screen 540 960 1 2", "t.txt:1: expected four insets (left right top bottom)"},
      {"1 screen 540 960 0 0 -5 0", "t.txt:1: screen insets must not be negative"},
  };
  for (const auto& [text, expected] : cases) {
    try {
      InputTimeline::Parse(text, 1.0 / 60, "t.txt");
      ADD_FAILURE() << "no error for: " << text;
    } catch (const std::runtime_error& e) {
      // Searching backwards from position 0 can match just at the start, so this is a prefix test.
      EXPECT_EQ(std::string(e.what()).rfind(expected, 0), 0u) << e.what();
    }
  }
}

}  // namespace
}  // namespace sw
