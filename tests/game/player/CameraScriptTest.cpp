#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "game/player/CameraScript.h"
#include "tests/support/WorldFixture.h"

namespace starward {
namespace {

using sw::Vec3;

class CameraScriptTest : public ::testing::Test {
 protected:
  CameraScriptTest() {
    sw::test::QuietLog(world);
    world.CreateScene("Level");
    rig = &world.CreateEntity("Rig");
    rig->SetLocalPosition({100, 0, 0});  // the camera works in its parent's space
    camera = &world.CreateEntity("Camera", rig);
    camera->SetLocalPosition({0, 10, -4});
    script = camera->AddComponent<CameraScript>();
    script->minX = -2;
    script->maxX = 2;
    Entity& lane = world.CreateEntity("Lane");
    lane.SetLocalPosition({-50, 0, 0});  // and reads the ship in the ship's parent's space
    ship = &world.CreateEntity("Ship", &lane);
    script->player = ship;
  }
  using Entity = sw::Entity;

  sw::World world;
  Entity* rig;
  Entity* camera;
  Entity* ship;
  CameraScript* script;
};

TEST_F(CameraScriptTest, EasesTowardsTheShipsClampedXByScaledFrameTime) {
  struct Case {
    float shipX, timeScale;
    float expectedX;  // after one 0.1 s frame with speed 2: a fifth of the way (scaled)
  } cases[] = {
      {1, 1, 0.2f},
      {-10, 1, -0.4f},    // beyond minX: heads for the bound
      {10, 0.25f, 0.1f},  // bullet time: a quarter of the frame's time
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shipX);
    camera->SetLocalPosition({0, 10, -4});
    ship->SetLocalPosition({c.shipX, 0, 7});
    world.Time().timeScale = c.timeScale;
    world.Tick(0.1f);
    EXPECT_NEAR(camera->LocalPosition().x, c.expectedX, 1e-5f);
    EXPECT_EQ(camera->LocalPosition().y, 10);
    EXPECT_EQ(camera->LocalPosition().z, -4);
  }
}

TEST_F(CameraScriptTest, SettlesAtTheNearerBoundAndStaysPutWithoutAShip) {
  ship->SetLocalPosition({-7, 0, 0});
  for (int i = 0; i < 200; ++i) world.Tick(0.1f);
  EXPECT_NEAR(camera->LocalPosition().x, -2, 1e-4f);

  world.DestroyImmediate(*ship);
  Vec3 before = camera->LocalPosition();
  world.Tick(0.1f);
  EXPECT_EQ(camera->LocalPosition(), before);
  script->player = nullptr;
  world.Tick(0.1f);
  EXPECT_EQ(camera->LocalPosition(), before);
}

}  // namespace
}  // namespace starward
