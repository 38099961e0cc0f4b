#include "game/motion/AutoRotate.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/math/MathHelpers.h"
#include "tests/support/WorldFixture.h"

namespace starward {
namespace {

using sw::Quat;

constexpr float kFrame = 1.0f / 60;

class AutoRotateTest : public sw::test::WorldTest {
 protected:
  AutoRotateTest() {
    world.Tick(kFrame);  // so that a first step sees a whole frame's duration
    entity = &world.CreateEntity("Turret");
    entity->SetLocalRotation(initial);
    entity->SetActive(false);
    rotator = entity->AddComponent<AutoRotate>();
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) world.Tick(kFrame);
  }

  const Quat initial = sw::eulerRotation(30, 0, 0);
  sw::Entity* entity;
  AutoRotate* rotator;
};

TEST_F(AutoRotateTest, ContinuousSpinTurnsAboutTheEntitysOwnAxesUntilCleared) {
  rotator->endless = true;
  rotator->rotateSpeed = {0, 180, 0};
  entity->SetActive(true);
  rotator->StartRotate();
  Run(59);  // 60 steps of 3 degrees
  EXPECT_LT(sw::Angle(entity->LocalRotation(), initial * sw::eulerRotation(0, 180, 0)), 0.01f);

  rotator->endless = false;
  Run(1);
  const Quat stoppedAt = entity->LocalRotation();
  EXPECT_EQ(world.Routines().RunningCount(), 0u);
  Run(10);
  EXPECT_EQ(entity->LocalRotation(), stoppedAt);
}

TEST_F(AutoRotateTest, TargetedTurnAddsToTheEulerAnglesAtItsSpeed) {
  rotator->onStart = true;
  rotator->angleRotaion = {0, 90, 0};
  rotator->speed = 90;
  entity->SetActive(true);
  Run(1);  // start: the first of 60 steps of 1.5 degrees
  Run(58);
  EXPECT_EQ(world.Routines().RunningCount(), 1u);
  Run(2);  // the 60th step reaches the target, the next one sees it
  EXPECT_EQ(world.Routines().RunningCount(), 0u);

  rotator->StartRotate();
  Run(70);
  // Whatever the pitch, adding to the y angle turns about the parent's vertical.
  EXPECT_LT(sw::Angle(entity->LocalRotation(), Quat::AngleAxis(180, {0, 1, 0}) * initial), 0.01f);
}

TEST_F(AutoRotateTest, DisablingStopsTheRotation) {
  rotator->endless = true;
  rotator->rotateSpeed = {0, 90, 0};
  entity->SetActive(true);
  rotator->StartRotate();
  rotator->SetEnabled(false);
  const Quat stoppedAt = entity->LocalRotation();
  Run(10);
  EXPECT_EQ(entity->LocalRotation(), stoppedAt);
}

}  // namespace
}  // namespace starward
