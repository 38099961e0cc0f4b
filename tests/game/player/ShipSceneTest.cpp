// Loads tests/scenes/ShipSteering.json (a camera looking straight down with
// the follow script, and the ship) and steers the ship with a scripted touch.

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "engine/math/MathHelpers.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/render/Camera.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"
#include "game/player/PlayerTypes.h"

namespace starward {
namespace {

using sw::Vec3;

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

TEST(ShipSceneTest, FollowsAScriptedTouchAndTheCameraSettlesAtItsBound) {
  RegisterForShipScene(sw::Registry::Instance());
  sw::World world;
  world.GetLog().SetEcho(false);
  world.GetLog().SetCapture(true);
  sw::HeadlessPlatform platform = sw::HeadlessPlatform::Install(world);
  sw::SceneManager::Of(world).LoadScene(STARWARD_TEST_DIR "/scenes/ShipSteering.json");
  sw::Entity& ship = *world.FindByPath("Ship");
  sw::Entity& eye = *world.FindByPath("Main Camera");

  // Down at the right edge in frame 30, lifted in frame 60.
  platform.input->TouchDown(30, 0, 540, 480);
  platform.input->TouchUp(60, 0);
  const float tick = 1.0f / 50;  // one physics step per frame
  for (int frame = 0; frame < 30; ++frame) world.Tick(tick);
  // Before any touch the ship heads for the lower-left corner: left and down the screen.
  EXPECT_LT(ship.Position().x, 0);
  EXPECT_LT(ship.Position().z, 0);
  EXPECT_LT(eye.LocalPosition().x, 0);

  for (int frame = 30; frame < 40; ++frame) world.Tick(tick);
  EXPECT_LT(Roll(ship), -1);  // gliding towards +x banks to the right

  for (int frame = 40; frame < 1500; ++frame) world.Tick(tick);
  // The goal sits at the right edge as seen from the camera, which stops at maxX.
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
