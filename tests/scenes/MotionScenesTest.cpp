// The motion example scenes, loaded from their files and run headless, as the
// runner runs them: fields by their scene names, event lists bound in the file.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/World.h"
#include "engine/math/MathHelpers.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"
#include "game/motion/MotionTypes.h"
#include "game/motion/NodeMove.h"
#include "tests/support/WorldFixture.h"

namespace starward {
namespace {

using sw::Vec3;

class MotionScenes : public ::testing::Test {
 protected:
  MotionScenes() : scenes(world, STARWARD_TEST_DIR "/scenes", sw::Registry::Instance()) {
    sw::test::QuietLog(world);
    sw::RegisterEngineTypes(sw::Registry::Instance());
    RegisterMotionTypes(sw::Registry::Instance());
    sw::HeadlessPlatform::Install(world);
  }
  void Load(const std::string& name) {
    scenes.LoadScene(std::string(STARWARD_TEST_DIR) + "/scenes/motion/" + name + ".json");
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) {
      world.Tick(1.0f / 60);
      scenes.Poll();
    }
  }

  sw::World world;
  sw::SceneManager scenes;
};

TEST_F(MotionScenes, WaveEnemiesFlyTheirPathsAndTheTurretFacesTheShip) {
  Load("MotionWave");
  sw::Entity* enemy = world.FindByPath("Wave/Enemy");
  sw::Entity* looper = world.FindByPath("Wave/Looper");
  ASSERT_TRUE(enemy && looper);
  EXPECT_EQ(looper->GetComponent<NodeMove>()->realLoopNode, 18);

  Run(400);
  EXPECT_NEAR(Distance(enemy->Position(), {27.5f, 0, 10}), 0, 1e-3f);
  // From (27.5, 10) the ship at (20, 0) lies at a heading of atan2(-7.5, -10).
  const float heading = std::atan2(-7.5f, -10.0f) * sw::kRadToDeg + 360;
  sw::Entity* turret = world.FindByPath("Wave/Enemy/Turret");
  EXPECT_LT(sw::Angle(turret->Rotation(), sw::eulerRotation(0, heading, 0)), 0.1f);
  // Still looping between the loop point (x = 24) and the end (x = 58.5).
  const float x = looper->LocalPosition().x;
  EXPECT_GE(x, 23.9f);
  EXPECT_LE(x, 58.6f);
  Run(1);
  EXPECT_NE(looper->LocalPosition().x, x);
  EXPECT_TRUE(world.GetLog().Captured().empty());
}

TEST_F(MotionScenes, EventListsBoundInTheFileChainTheMotions) {
  Load("MotionEvents");
  sw::Entity* light = world.FindByPath("Light");
  sw::Entity* gate = world.FindByPath("Gate");
  sw::Entity* turret = world.FindByPath("Turret");
  sw::Entity* spinner = world.FindByPath("Spinner");
  ASSERT_TRUE(light && gate && turret && spinner);

  Run(2);
  EXPECT_TRUE(light->ActiveSelf());  // the move began
  EXPECT_EQ(turret->LocalRotation(), sw::Quat::Identity());

  Run(60);  // the gate has arrived and started the turret's half-second turn
  EXPECT_NEAR(Distance(gate->LocalPosition(), {0, 5, 0}), 0, 1e-4f);
  Run(60);
  EXPECT_LT(sw::Angle(turret->LocalRotation(), sw::eulerRotation(0, 90, 0)), 0.01f);
  EXPECT_GT(sw::Angle(spinner->LocalRotation(), sw::Quat::Identity()), 1.0f);
  EXPECT_TRUE(world.GetLog().Captured().empty());
}

}  // namespace
}  // namespace starward
