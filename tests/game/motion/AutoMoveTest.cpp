#include "game/motion/AutoMove.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "tests/support/WorldFixture.h"

namespace starward {
namespace {

using sw::Vec3;

constexpr float kFrame = 1.0f / 60;

class AutoMoveTest : public sw::test::WorldTest {
 protected:
  AutoMoveTest() {
    world.Tick(kFrame);  // so that a first step sees a whole frame's duration
    entity = &world.CreateEntity("Mover");
    entity->SetActive(false);
    mover = entity->AddComponent<AutoMove>();
    mover->moveOffeset = {0, 5, 0};
    mover->duration = 1;
    mover->onStartMove.AddListener([this] { events.push_back("start " + Where()); });
    mover->onMoveDone.AddListener([this] {
      events.push_back("done " + Where());
      doneAt = world.Time().time;
    });
  }

  std::string Where() const {
    const Vec3 p = entity->LocalPosition();
    return std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z);
  }
  // Enables the entity and runs the frame in which its start happens.
  void Begin() {
    entity->SetActive(true);
    world.Tick(kFrame);
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) world.Tick(kFrame);
  }

  sw::Entity* entity;
  AutoMove* mover;
  std::vector<std::string> events;
  double doneAt = -1;
};

TEST_F(AutoMoveTest, ZeroOffsetBeginsAndArrivesInTheSameStep) {
  mover->moveOffeset = {};
  Begin();
  mover->Move(false);
  EXPECT_EQ(events, (std::vector<std::string>{"start 0.000000,0.000000,0.000000",
                                              "done 0.000000,0.000000,0.000000"}));
  EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

struct TimingCase {
  float timeScale;
  int realFrames;  // frames from the start until arrival is seen
};

TEST_F(AutoMoveTest, ReverseMoveJumpsOutThenGlidesBackInItsDuration) {
  for (const TimingCase& c : {TimingCase{1, 60}, TimingCase{0.25f, 240}}) {
    SCOPED_TRACE("time scale " + std::to_string(c.timeScale));
    events.clear();
    world.Time().timeScale = c.timeScale;
    world.Tick(kFrame);  // a first step of a whole (scaled) frame
    entity->SetLocalPosition({});
    if (!mover->IsActiveAndEnabled()) Begin();
    mover->Move(true);
    ASSERT_EQ(events, (std::vector<std::string>{"start 0.000000,5.000000,0.000000"}));
    Run(c.realFrames - 1);
    EXPECT_EQ(events.size(), 1u);  // 59 (or 239) steps are not yet all of it
    Run(1);
    EXPECT_EQ(events.back(), "done 0.000000,0.000000,0.000000");
  }
}

TEST_F(AutoMoveTest, ForwardMovesAddUpAndReverseAlwaysEndsAtTheStart) {
  mover->onStart = true;  // forward, since `reverse` is false
  Begin();
  Run(100);
  mover->Move(false);
  Run(100);
  // Arrival counts within 1e-5, so each move may end a hair short.
  EXPECT_NEAR(Distance(entity->LocalPosition(), {0, 10, 0}), 0, 1e-4f);
  // From 10 the reverse move jumps to 15 and, at the same speed, needs three times as long.
  mover->Move(true);
  Run(119);  // 120 steps of 1/12 unit: two thirds of the way
  EXPECT_NEAR(Distance(entity->LocalPosition(), {0, 5, 0}), 0, 1e-4f);
  Run(100);
  EXPECT_NEAR(Distance(entity->LocalPosition(), {}), 0, 1e-4f);
  EXPECT_EQ(events.size(), 6u);
}

TEST_F(AutoMoveTest, DisablingStopsTheMoveSilentlyAndEnablingDoesNotResume) {
  Begin();
  mover->Move(false);
  Run(10);
  mover->SetEnabled(false);
  const Vec3 stoppedAt = entity->LocalPosition();
  Run(100);
  mover->SetEnabled(true);
  Run(100);
  EXPECT_EQ(entity->LocalPosition(), stoppedAt);
  EXPECT_EQ(events.size(), 1u);
}

TEST_F(AutoMoveTest, NegativeDurationIsRefusedBeforeAnythingMoves) {
  mover->duration = -1;
  Begin();
  mover->Move(true);
  EXPECT_EQ(entity->LocalPosition(), Vec3{});
  EXPECT_TRUE(events.empty());
  ASSERT_FALSE(world.GetLog().Captured().empty());
  EXPECT_EQ(world.GetLog().Captured().back(),
            "Error in AutoMove.routine on 'Mover': duration must not be negative, got -1.000000");
}

}  // namespace
}  // namespace starward
