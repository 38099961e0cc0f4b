/*
 * Exercises coroutine routines on components: they run to their first co_await inside
 * StartRoutine, then go on as the world ticks. The routines append to a log or bump counters, and
 * the tests compare these after a set number of ticks. RunningCount shows whether ended or stopped
 * routines have left the scheduler. Expected frame numbers follow from the tick counts and deltas,
 * so these must change together.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "tests/support/WorldFixture.h"

namespace sw {
namespace {

class Ticker : public Component {
 public:
  std::vector<std::string> log;
  WaitSeconds half{0.5f};

  Routine Count(std::string label) {
    log.push_back(label + " first");
    co_await NextFrame{};
    log.push_back(label + " next@" + std::to_string(Time().frameCount));
    co_await half;
    log.push_back(label + " half@" + std::to_string(Time().frameCount));
  }
  Routine Forever() {
    for (;;) {
      log.push_back("tick@" + std::to_string(Time().frameCount));
      co_await NextFrame{};
    }
  }
  // Throws after a suspension, so the error comes up inside a world tick and not inside
  // StartRoutine.
  Routine Failing() {
    co_await NextFrame{};
    throw std::runtime_error("routine broke");
  }
  // Stops the component's routines from within one that is still running its own first step.
  Routine StopsItself() {
    log.push_back("before stop");
    StopAllRoutines();
    co_await NextFrame{};
    log.push_back("after stop");  // never reached
  }
  Routine Spawner() {
    StartRoutine(Count("child"));
    co_await NextFrame{};
  }
};

class RoutineTest : public test::WorldTest {
 protected:
  RoutineTest() {
    entity = &world.CreateEntity("E");
    ticker = entity->AddComponent<Ticker>();
  }
  Entity* entity;
  Ticker* ticker;
};

TEST_F(RoutineTest, FirstStepRunsAtOnceAndWaitsFollowGameTime) {
  ticker->StartRoutine(ticker->Count("a"));
  EXPECT_EQ(ticker->log, (std::vector<std::string>{"a first"}));
  // 60 frames per second; the wait began in frame 0 when game time was 0.
  for (int i = 0; i < 40; ++i) world.Tick(1.0f / 60);
  // Frame 0 started the wait at 1/60 s; it is over when time reaches 1/60 + 0.5.
  EXPECT_EQ(ticker->log, (std::vector<std::string>{"a first", "a next@0", "a half@30"}));
}

TEST_F(RoutineTest, WaitsStretchWithTheTimeScale) {
  world.Time().timeScale = 0.25f;
  ticker->StartRoutine(ticker->Count("a"));
  for (int i = 0; i < 200; ++i) world.Tick(1.0f / 60);
  // A quarter of 1/60 s is 1/240 s of game time per tick, so half a second takes 120 frames; the
  // wait starts in frame 0 and ends in frame 120.
  EXPECT_EQ(ticker->log.back(), "a half@120");
}

TEST_F(RoutineTest, DeactivationStopsRoutinesAndReenablingDoesNotResume) {
  ticker->StartRoutine(ticker->Forever());
  world.Tick(0.01f);
  entity->SetActive(false);
  world.Tick(0.01f);
  entity->SetActive(true);
  world.Tick(0.01f);
  // The first entry comes from StartRoutine and the second from the tick for frame 0; the ticks
  // after deactivation add none.
  EXPECT_EQ(ticker->log, (std::vector<std::string>{"tick@0", "tick@0"}));
  EXPECT_EQ(world.Routines().RunningCount(), 0u);
  entity->SetActive(false);
  EXPECT_THROW(ticker->StartRoutine(ticker->Forever()), EngineError);
}

TEST_F(RoutineTest, ErrorsEndTheRoutineAndAreLogged) {
  ticker->StartRoutine(ticker->Failing());
  world.Tick(0.01f);
  // A second tick shows that the failed routine is not resumed or logged again.
  world.Tick(0.01f);
  ASSERT_EQ(world.GetLog().Captured().size(), 1u);
  EXPECT_EQ(world.GetLog().Captured()[0], "Error in Ticker.routine on 'E': routine broke");
  EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, RoutinesCanStopThemselvesAndStartOthers) {
  ticker->StartRoutine(ticker->StopsItself());
  world.Tick(0.01f);
  EXPECT_EQ(ticker->log, (std::vector<std::string>{"before stop"}));
  EXPECT_EQ(world.Routines().RunningCount(), 0u);

  ticker->log.clear();
  ticker->StartRoutine(ticker->Spawner());
  EXPECT_EQ(ticker->log, (std::vector<std::string>{"child first"}));
  world.Tick(0.01f);
  // One tick has already passed in this test, so the child's next frame is number 1.
  EXPECT_EQ(ticker->log, (std::vector<std::string>{"child first", "child next@1"}));
}

TEST_F(RoutineTest, ZeroWaitResumesInTheNextFrameAndDestroyEndsRoutines) {
  struct Zero : Component {
    int steps = 0;
    WaitSeconds none{0};
    Routine Run() {
      for (;;) {
        ++steps;
        co_await none;
      }
    }
  };
  auto* z = entity->AddComponent<Zero>();
  z->StartRoutine(z->Run());
  world.Tick(0.01f);
  world.Tick(0.01f);
  // One step at the start and one for each of the two ticks; a zero wait that resumed at once
  // would loop forever.
  EXPECT_EQ(z->steps, 3);
  world.DestroyImmediate(*entity);
  EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

// A component keeps its first few routines in place and the rest in a list; ending them in any
// order, stopping one by its handle and then all of them must end exactly those asked.
TEST_F(RoutineTest, ManyRoutinesOfOneComponentEndInAnyOrderAndStopAllEndsTheRest) {
  struct Many : Component {
    // Parentheses make nine zeros; braces around 9 and 0 would make a list of two values.
    std::vector<int> steps = std::vector<int>(9, 0);
    Routine Run(int i, int frames) {
      for (int f = 0; f < frames; ++f) {
        ++steps[static_cast<size_t>(i)];
        co_await NextFrame{};
      }
    }
  };
  auto* m = entity->AddComponent<Many>();
  std::vector<RoutineHandle> handles;
  // Lengths chosen so routines held in place and in the list end out of their start order.
  const int frames[] = {6, 2, 9, 1, 7, 3, 9, 2, 9};
  for (int i = 0; i < 9; ++i) handles.push_back(m->StartRoutine(m->Run(i, frames[i])));
  world.Tick(0.01f);
  world.Tick(0.01f);
  m->StopRoutine(handles[4]);
  for (int i = 0; i < 3; ++i) world.Tick(0.01f);
  // The start and five ticks allow six steps, so each routine but number 4 shows the smaller of
  // its length and 6. Number 4 was stopped after the start and two ticks, hence 3. Number 0 has
  // taken its six steps but still waits on its last co_await, so it counts as running.
  EXPECT_EQ(m->steps, (std::vector<int>{6, 2, 6, 1, 3, 3, 6, 2, 6}));
  EXPECT_EQ(world.Routines().RunningCount(), 4u);  // 0, 2, 6 and 8
  m->StopAllRoutines();
  EXPECT_EQ(world.Routines().RunningCount(), 0u);
  world.Tick(0.01f);
  EXPECT_EQ(m->steps, (std::vector<int>{6, 2, 6, 1, 3, 3, 6, 2, 6}));
}

}  // namespace
}  // namespace sw
