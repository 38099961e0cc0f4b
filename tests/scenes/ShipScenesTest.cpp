// The ship's example scene, run as the runner runs it: the scene from
// tests/scenes/player/ShipSteering.json (a camera looking straight down with
// the follow script, and the ship), the touches from tests/input/ShipSteering.txt
// applied before each frame, then the frame.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/World.h"
#include "engine/input/InputTimeline.h"
#include "engine/math/MathHelpers.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"
#include "game/player/PlayerTypes.h"
#include "tests/support/WorldFixture.h"

namespace starward {
namespace {

using sw::Vec3;

constexpr float kFrame = 1.0f / 50;  // one physics step per frame

// The engine does not register its camera and rigid body for scene data yet.
void RegisterForShipScene(sw::Registry& r) {
  sw::RegisterEngineTypes(r);
  r.Component<sw::Camera>("Camera").Field("fieldOfView", &sw::Camera::fieldOfView);
  r.Component<sw::RigidBody>("RigidBody").Field("velocity", &sw::RigidBody::velocity);
  RegisterPlayerTypes(r);
}

float Roll(const sw::Entity& e) {
  float z = sw::eulerAnglesOf(e.Rotation()).z;
  return z > 180 ? z - 360 : z;
}

class ShipScenes : public ::testing::Test {
 protected:
  ShipScenes() : scenes(world, STARWARD_TEST_DIR "/scenes", sw::Registry::Instance()) {
    sw::test::QuietLog(world);
    RegisterForShipScene(sw::Registry::Instance());
    const std::string file = STARWARD_TEST_DIR "/input/ShipSteering.txt";
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    timeline = sw::InputTimeline::Parse(text.str(), kFrame, file);
    scenes.LoadScene(STARWARD_TEST_DIR "/scenes/player/ShipSteering.json");
  }
  void RunTo(uint64_t frame) {
    while (world.FrameCount() < frame) {
      timeline.Apply(world.FrameCount(), world.Input(), {});
      scenes.Poll();
      world.Tick(kFrame);
    }
  }

  sw::World world;
  sw::SceneManager scenes;
  sw::InputTimeline timeline;
};

TEST_F(ShipScenes, FollowsTheScriptedTouchAndTheCameraSettlesAtItsBound) {
  sw::Entity& ship = *world.FindByPath("Ship");
  sw::Entity& eye = *world.FindByPath("Main Camera");

  RunTo(30);
  // Before any touch the ship holds its place, and the camera with it.
  EXPECT_NEAR(ship.Position().x, 0, 1e-4f);
  EXPECT_NEAR(ship.Position().z, 0, 1e-4f);
  EXPECT_NEAR(eye.LocalPosition().x, 0, 1e-4f);

  RunTo(40);
  EXPECT_LT(Roll(ship), -1);  // gliding towards +x banks to the right

  RunTo(1500);  // lifted at frame 60: still heading for the last touched point
  // That point lies at the right edge as seen from the camera, which stops at maxX.
  const sw::Camera& camera = *sw::Camera::Main(world);
  Vec3 goal = camera.ScreenToWorldPoint({540, 480, 10});
  EXPECT_NEAR(eye.LocalPosition().x, 2, 1e-3f);
  EXPECT_NEAR(Distance(ship.Position(), goal), 0, 1e-3f);
  EXPECT_NEAR(ship.Position().y, 2, 1e-4f);
  EXPECT_NEAR(Roll(ship), 0, 1e-2f);
  EXPECT_EQ(eye.LocalPosition().y, 12);
  EXPECT_TRUE(world.GetLog().Captured().empty());
}

}  // namespace
}  // namespace starward
