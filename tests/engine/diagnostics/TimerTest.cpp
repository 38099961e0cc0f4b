/*
 * Skips a Timer ahead, runs it for ten game seconds and compares the moments its listener was
 * called with a table of expected ones. Each case gives the timer's settings, the skip and the
 * firing times counted from the skip.
 */
#include "engine/diagnostics/Timer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"

namespace sw {
namespace {

// Skipping ahead: a timer counts as though time had already passed, dropping what fell due.
struct SkipCase {
  const char* name;
  float delay;
  bool repeat;
  int32_t count;
  float skip;
  std::vector<double> firesAt;  // game seconds after the skip, within 10 s
};

class TimerSkip : public ::testing::TestWithParam<SkipCase> {};

TEST_P(TimerSkip, FiresOnlyWhatIsStillDueAndThatMuchSooner) {
  const SkipCase& c = GetParam();
  World world;
  world.CreateScene("Test");
  Timer* timer = nullptr;
  std::vector<double> fired;
  Entity& e = world.CreateEntity("T");
  timer = e.AddComponent<Timer>();
  timer->delay = c.delay;
  timer->repeat = c.repeat;
  timer->count = c.count;
  timer->onElapsed.AddListener([&] { fired.push_back(world.Time().time); });
  timer->SkipAhead(c.skip);
  const double start = world.Time().time;
  for (int i = 0; i < 1000; ++i) world.Tick(0.01f);
  ASSERT_EQ(fired.size(), c.firesAt.size());
  // Firings land on ticks, so one 0.01 s frame plus a little float error is allowed.
  for (size_t i = 0; i < fired.size(); ++i) EXPECT_NEAR(fired[i] - start, c.firesAt[i], 0.011);
  EXPECT_EQ(timer->fired, static_cast<int32_t>(c.firesAt.size()));
}

// With delay 3 and skip 4, the firing due at 3 is dropped and those at 6, 9 and 12 come at 2, 5
// and 8. A count of 3 also spends one on the dropped firing, leaving 2 and 5. A firing due exactly
// at the skip is kept and comes in the first tick, 0.01 s later.
INSTANTIATE_TEST_SUITE_P(Cases, TimerSkip,
                         ::testing::Values(SkipCase{"OneShotLater", 5, false, 0, 2, {3}},
                                           SkipCase{"OneShotAtTheSkip", 5, false, 0, 5, {0.01}},
                                           SkipCase{"OneShotPassed", 5, false, 0, 6, {}},
                                           SkipCase{"NothingSkipped", 2, false, 0, 0, {2}},
                                           SkipCase{"RepeatKeepsItsBeat", 3, true, 0, 4, {2, 5, 8}},
                                           SkipCase{
                                               "RepeatCountIncludesDropped", 3, true, 3, 4, {2, 5}},
                                           SkipCase{"RepeatAllDropped", 1, true, 2, 2.5f, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sw
