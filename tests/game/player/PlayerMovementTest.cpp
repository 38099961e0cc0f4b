#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/math/MathHelpers.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "game/player/PlayerMovement.h"
#include "tests/support/WorldFixture.h"

namespace starward {
namespace {

using sw::Vec3;

// A camera looking straight down: 100 pixels to a world unit, screen y along world z.
Vec3 TopDown(Vec3 screen) {
  return {screen.x / 100, 0, screen.y / 100};
}

void Touch(sw::InputState& input, float x, float y) {
  input.MutableTouches() = {sw::Touch{0, x, y, sw::TouchPhase::Moved}};
}

float RollOf(sw::Quat q) {
  float z = sw::eulerAnglesOf(q).z;
  return z > 180 ? z - 360 : z;
}

TEST(PlayerMovementTest, ApproachCoversAFixedFractionPerStepAndNeverOvershoots) {
  struct Case {
    float speed, step;
    float expectedX;  // from x = 0 towards the point at x = 10
  } cases[] = {
      {5, 0.02f, 1},  // a tenth of the way
      {5, 0.005f, 0.25f},
      {50, 0.02f, 10},  // rate x step = 1: there in one step
      {80, 0.02f, 10},  // above 1: clamped, no overshoot
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed * c.step);
    PlayerMovement ship;
    ship.speed = c.speed;
    sw::InputState input;
    Touch(input, 1000, 0);
    PlayerMovement::Move move = ship.Steer(input, {}, {}, c.step, TopDown);
    EXPECT_FLOAT_EQ(move.position.x, c.expectedX);
  }

  // Repeated steps leave 0.9^n of the way.
  PlayerMovement ship;
  sw::InputState input;
  Touch(input, 1000, 0);
  Vec3 body;
  for (int i = 0; i < 3; ++i) body = ship.Steer(input, body, body, 0.02f, TopDown).position;
  EXPECT_NEAR(10 - body.x, 10 * 0.9f * 0.9f * 0.9f, 1e-4f);
}

TEST(PlayerMovementTest, BankFollowsThePreviousStepsSidewaysDisplacement) {
  PlayerMovement ship;
  sw::InputState input;
  struct Step {
    float shipX;
    float roll;
  } steps[] = {
      {1.5f, -135},  // first step: displacement measured from the origin
      {2.0f, -45},   // moved +x by 0.5: negative roll
      {2.0f, 0},     // no sideways movement: level again
      {1.0f, 90},    // moved -x by 1: positive roll
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.shipX);
    Vec3 at{s.shipX, 0, 3};  // forward movement does not bank
    PlayerMovement::Move move = ship.Steer(input, at, at, 0.02f, TopDown);
    EXPECT_NEAR(RollOf(move.rotation), s.roll, 1e-3f);
    EXPECT_NEAR(sw::eulerAnglesOf(move.rotation).x, 0, 1e-3f);
    EXPECT_NEAR(sw::eulerAnglesOf(move.rotation).y, 0, 1e-3f);
  }
}

TEST(PlayerMovementTest, FollowsTouchZeroAndKeepsTheLastTouchedPointWhenLifted) {
  PlayerMovement ship;
  ship.speed = 50;  // one step reaches the point: the result is the followed point itself
  sw::InputState input;
  auto step = [&] { return ship.Steer(input, {}, {}, 0.02f, TopDown).position; };

  Touch(input, 300, 200);
  input.MutableTouches().push_back(sw::Touch{1, 900, 900, sw::TouchPhase::Began});
  EXPECT_EQ(step(), (Vec3{3, 0, 2}));  // touch 0 is followed, the second finger is not
  input.MutableTouches().clear();
  EXPECT_EQ(step(), (Vec3{3, 0, 2}));
  Touch(input, 700, 100);
  input.SetPointerOverUi(true);  // a finger on a button does not steer
  EXPECT_EQ(step(), (Vec3{3, 0, 2}));
  input.SetPointerOverUi(false);
  EXPECT_EQ(step(), (Vec3{7, 0, 1}));
  input.MutableTouches().clear();

  // The lifted point is converted again each step, so a moving camera moves the goal.
  Vec3 converted = ship.Steer(input, {}, {}, 0.02f,
                              [](Vec3 s) {
                                return TopDown(s) + Vec3{1, 0, 0};
                              })
                       .position;
  EXPECT_EQ(converted, (Vec3{8, 0, 1}));
}

// A finger path, one step each: where it is (or lifted), and where the goal then is.
struct PathStep {
  const char* what;
  bool down;
  float x, y;
  bool overUi;
  Vec3 goal;
};

void Follow(PlayerMovement& ship, const std::vector<PathStep>& path,
            const PlayerMovement::View* view = nullptr) {
  sw::InputState input;
  int finger = 7;
  bool wasDown = false;
  for (const PathStep& s : path) {
    SCOPED_TRACE(s.what);
    if (s.down) {
      if (!wasDown) ++finger;  // each landing is a new finger, as a phone numbers them
      input.MutableTouches() = {
          sw::Touch{finger, s.x, s.y, wasDown ? sw::TouchPhase::Moved : sw::TouchPhase::Began}};
    } else {
      input.MutableTouches().clear();
    }
    wasDown = s.down;
    input.SetPointerOverUi(s.overUi);
    const Vec3 at = ship.Steer(input, {}, {}, 0.02f, TopDown, view).position;
    EXPECT_NEAR(at.x, s.goal.x, 1e-4f);
    EXPECT_NEAR(at.z, s.goal.z, 1e-4f);
  }
}

TEST(PlayerMovementTest, EachSteeringModePutsTheShipWhereItsFingerPathLeadsIt) {
  struct Case {
    int32_t mode;
    std::vector<PathStep> path;
  } cases[] = {
      {PlayerMovement::kUnderFinger,
       {{"lands", true, 300, 200, false, {3, 0, 2}},
        {"drags", true, 500, 250, false, {5, 0, 2.5f}},
        {"lifted", false, 0, 0, false, {5, 0, 2.5f}},
        {"lands elsewhere", true, 100, 100, false, {1, 0, 1}}}},
      {PlayerMovement::kAboveFinger,  // 3 world units above, 300 pixels here
       {{"lands", true, 300, 200, false, {3, 0, 5}},
        {"drags", true, 500, 250, false, {5, 0, 5.5f}},
        {"lifted", false, 0, 0, false, {5, 0, 5.5f}},
        {"on a button", true, 900, 100, true, {5, 0, 5.5f}}}},
      {PlayerMovement::kRelativeDrag,  // the goal starts at the origin
       {{"lands", true, 300, 200, false, {0, 0, 0}},
        {"drags", true, 500, 300, false, {2, 0, 1}},
        {"drags on", true, 450, 300, false, {1.5f, 0, 1}},
        {"lifted", false, 0, 0, false, {1.5f, 0, 1}},
        {"lands far off: no jump", true, 900, 900, false, {1.5f, 0, 1}},
        {"drags down", true, 900, 700, false, {1.5f, 0, -1}},
        {"rests on a button", true, 100, 100, true, {1.5f, 0, -1}},
        {"slides off it: no jump", true, 150, 150, false, {1.5f, 0, -1}},
        {"drags from there", true, 250, 150, false, {2.5f, 0, -1}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    PlayerMovement ship;
    ship.speed = 50;  // one step reaches the goal: the position is the goal itself
    ship.SetSteeringMode(c.mode);
    Follow(ship, c.path);
  }
}

TEST(PlayerMovementTest, TheBodyStaysInsideTheViewAndADragPastItsEdgeDoesNotWindUp) {
  // A field of 1000 x 800 pixels from (0, 100): world x 0 to 10, z 1 to 9; a body 1 wide,
  // reaching 0.5 ahead and 1 behind.
  const PlayerMovement::View view{{0, 100}, {1000, 900}, {1000, 1000}};
  struct Case {
    int32_t mode;
    std::vector<PathStep> path;
  } cases[] = {
      {PlayerMovement::kUnderFinger,
       {{"lands at the top right corner", true, 999, 999, false, {9.5f, 0, 8.5f}},
        {"bottom left", true, 0, 0, false, {0.5f, 0, 2}},
        {"middle", true, 500, 500, false, {5, 0, 5}},
        {"lifted at the left edge", true, 0, 500, false, {0.5f, 0, 5}},
        {"lifted", false, 0, 0, false, {0.5f, 0, 5}}}},
      {PlayerMovement::kAboveFinger,
       {{"at the bottom edge: lifted into the field", true, 500, 0, false, {5, 0, 3}},
        {"near the top: held below it", true, 500, 800, false, {5, 0, 8.5f}}}},
      {PlayerMovement::kRelativeDrag,
       {{"lands in the middle", true, 500, 500, false, {0.5f, 0, 2}},
        {"drags far right", true, 3000, 500, false, {9.5f, 0, 2}},
        {"comes back a unit", true, 2900, 500, false, {8.5f, 0, 2}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    PlayerMovement ship;
    ship.speed = 50;
    ship.bodyMin = {-0.5f, 0, -1};
    ship.bodyMax = {0.5f, 0, 0.5f};
    ship.SetSteeringMode(c.mode);
    Follow(ship, c.path, &view);
  }
}

TEST(PlayerMovementTest,
     TheFieldsHalfWidthBoundsAWideViewAndABodyWiderThanTheFieldSitsInItsMiddle) {
  const PlayerMovement::View wide{{-2000, 0}, {2000, 1000}, {4000, 1000}};  // x -20 to 20
  PlayerMovement ship;
  ship.speed = 50;
  ship.bodyMin = {-1, 0, 0};
  ship.bodyMax = {1, 0, 0};
  ship.fieldHalfWidth = 8;
  Follow(ship,
         {{"far right", true, 1900, 500, false, {7, 0, 5}},
          {"far left", true, -1900, 500, false, {-7, 0, 5}}},
         &wide);
  const PlayerMovement::View narrow{{0, 0}, {100, 1000}, {100, 1000}};  // 1 unit wide
  Follow(ship, {{"anywhere", true, 90, 500, false, {0.5f, 0, 5}}}, &narrow);
}

TEST(PlayerMovementTest, ANewScreenSizeKeepsTheGoalsWorldPointAndTheShipIsPutBackInside) {
  PlayerMovement ship;
  ship.speed = 5;  // a tenth of the way per step: the ship lags its goal
  sw::InputState input;
  PlayerMovement::View view{{0, 0}, {2000, 1000}, {2000, 1000}};  // landscape, x 0 to 20
  Touch(input, 1800, 500);
  Vec3 body{17.4f, 0, 5};
  body = ship.Steer(input, body, body, 0.02f, TopDown, &view).position;
  EXPECT_NEAR(body.x, 17.46f, 1e-3f);
  input.MutableTouches().clear();
  // Turned to portrait, where the same pixels lie 10 units further right than the field.
  view = {{0, 0}, {780, 1000}, {780, 1000}};
  body = ship.Steer(input, body, body, 0.02f, TopDown, &view).position;
  EXPECT_FLOAT_EQ(body.x, 7.8f);  // at once on the field's edge, not left at x 17.4
  for (int i = 0; i < 5; ++i) body = ship.Steer(input, body, body, 0.02f, TopDown, &view).position;
  EXPECT_FLOAT_EQ(body.x, 7.8f);  // and its goal is there too, so it stays
}

TEST(PlayerMovementTest, AValueThatIsNoModeIsRefusedAndTheModeKept) {
  PlayerMovement ship;
  ship.SetSteeringMode(PlayerMovement::kRelativeDrag);
  for (int32_t wrong : {-1, 3}) {
    try {
      ship.SetSteeringMode(wrong);
      ADD_FAILURE() << wrong << " was taken";
    } catch (const sw::EngineError& e) {
      EXPECT_EQ(std::string(e.what()),
                "steering mode " + std::to_string(wrong) +
                    " is none of 0 (under the finger), 1 (above the finger) and 2 (relative drag)");
    }
    EXPECT_EQ(ship.SteeringMode(), PlayerMovement::kRelativeDrag);
  }
}

// --- in a world: the main camera, the rigid body, the physics steps -----------------

class ShipInWorldTest : public ::testing::Test {
 protected:
  ShipInWorldTest() {
    sw::test::QuietLog(world);
    world.CreateScene("Level");
    world.Time().fixedDeltaTime = 0.02f;
    sw::Entity& eye = world.CreateEntity("Main Camera");
    eye.SetPosition({1, 12, -3});
    eye.SetRotation(sw::eulerRotation(90, 0, 0));  // looking straight down, screen up along +z
    camera = eye.AddComponent<sw::Camera>();
    ship = &world.CreateEntity("Ship");
    ship->SetPosition({0.5f, 2, 0});
    ship->AddComponent<sw::RigidBody>();
    ship->AddComponent<PlayerMovement>();
  }
  void Step() { world.Tick(0.02f); }  // one physics step per frame
  Vec3 Under(float px, float py) const { return camera->ScreenToWorldPoint({px, py, 10}); }

  sw::World world;
  sw::Camera* camera;
  sw::Entity* ship;
};

TEST_F(ShipInWorldTest, HoldsItsPlaceBeforeAnyTouchThenGlidesInItsPlaneToTheFinger) {
  const Vec3 start = ship->Position();
  ASSERT_NEAR(Under(0, 0).y, 2, 1e-4f);  // the depth is the camera's height above the ship
  for (int i = 0; i < 30; ++i) Step();
  EXPECT_NEAR(Distance(ship->Position(), start), 0, 1e-3f);  // no finger yet: it stays

  Touch(world.Input(), 400, 700);
  Step();
  const Vec3 target = Under(400, 700);
  EXPECT_NEAR(Distance(ship->Position(), start + (target - start) * 0.1f), 0, 1e-3f);
  for (int i = 0; i < 4; ++i) Step();
  world.Input().MutableTouches().clear();
  for (int i = 0; i < 300; ++i) Step();  // lifted: still heading for the last touched point
  EXPECT_NEAR(Distance(ship->Position(), target), 0, 1e-3f);
}

TEST_F(ShipInWorldTest, BanksByTheDisplacementOfThePreviousStep) {
  Touch(world.Input(), 540, 480);  // to the right of the ship
  Step();
  // First step: the displacement is measured from the origin, so x = 0.5 gives -45 degrees.
  EXPECT_LT(sw::Angle(ship->Rotation(), sw::eulerRotation(0, 0, -45)), 1e-2f);
  const float x1 = ship->Position().x;
  Step();
  EXPECT_LT(sw::Angle(ship->Rotation(), sw::eulerRotation(0, 0, -(x1 - 0.5f) * 90)), 1e-2f);
  EXPECT_LT(RollOf(ship->Rotation()), 0);
}

TEST_F(ShipInWorldTest, WithoutCameraOrBodyItSaysSoOnceAndStaysPut) {
  struct Case {
    const char* what;
    const char* line;
  } cases[] = {
      {"camera",
       "Error in PlayerMovement.OnStart on 'Ship': no active camera in the scene; "
       "steering is off"},
      {"body",
       "Error in PlayerMovement.OnStart on 'Ship': the ship has no RigidBody; steering "
       "is off"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sw::World w;
    sw::test::QuietLog(w);
    w.CreateScene("Level");
    if (std::string(c.what) != "camera") w.CreateEntity("Main Camera").AddComponent<sw::Camera>();
    sw::Entity& lone = w.CreateEntity("Ship");
    if (std::string(c.what) != "body") lone.AddComponent<sw::RigidBody>();
    auto* steering = lone.AddComponent<PlayerMovement>();
    Touch(w.Input(), 500, 500);
    for (int i = 0; i < 5; ++i) w.Tick(0.02f);
    EXPECT_EQ(w.GetLog().Captured(), (std::vector<std::string>{c.line}));
    EXPECT_FALSE(steering->Enabled());
    EXPECT_EQ(lone.Position(), (Vec3{}));
  }
}

}  // namespace
}  // namespace starward
