#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/World.h"
#include "engine/render/Screen.h"
#include "tests/support/WorldFixture.h"

namespace sw {
namespace {

constexpr float kSlope = 0.57735027f;  // tan(60 degrees / 2)

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class CameraTest : public test::WorldTest {
 protected:
  CameraTest() {
    // Looking straight down from 10 units up: forward is -Y, screen up is +Z.
    // The scale must not distort the projection.
    Entity& e = world.CreateEntity("Camera");
    e.SetPosition({0, 10, 0});
    e.SetRotation(Quat::AngleAxis(90, Vec3::Right()));
    e.SetLocalScale({3, 3, 3});
    camera = e.AddComponent<Camera>();
  }

  Camera* camera = nullptr;
};

TEST_F(CameraTest, ScreenToWorldPointMapsCentreToTheViewAxisAndEdgesToTheFieldOfView) {
  ExpectNear(camera->GetEntity().Forward(), {0, -1, 0});
  const float aspect = 540.0f / 960.0f;
  struct Case {
    Vec3 screen;
    Vec3 world;
  } cases[] = {
      {{270, 480, 10}, {0, 0, 0}},                          // centre: on the view axis
      {{270, 480, 4}, {0, 6, 0}},                           // depth along the view axis
      {{270, 960, 10}, {0, 0, 10 * kSlope}},                // top edge: half the vertical angle
      {{270, 0, 10}, {0, 0, -10 * kSlope}},                 // bottom edge
      {{540, 480, 10}, {10 * kSlope * aspect, 0, 0}},       // right edge: scaled by the aspect
      {{0, 0, 4}, {-4 * kSlope * aspect, 6, -4 * kSlope}},  // lower-left corner
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.x << "," << c.screen.y << "," << c.screen.z);
    ExpectNear(camera->ScreenToWorldPoint(c.screen), c.world);
    ExpectNear(camera->WorldToScreenPoint(c.world), c.screen, 2e-3f);
  }
}

TEST_F(CameraTest, FollowsTheScreenSizeAndFieldOfView) {
  Screen::Of(world).SetSize(1080, 1920);  // same shape: same world points
  ExpectNear(camera->ScreenToWorldPoint({1080, 1920, 10}), {10 * kSlope * 0.5625f, 0, 10 * kSlope});
  Screen::Of(world).SetSize(960, 540);  // landscape: wider horizontally
  ExpectNear(camera->ScreenToWorldPoint({960, 270, 10}), {10 * kSlope * 960 / 540, 0, 0});
  camera->fieldOfView = 90;
  ExpectNear(camera->ScreenToWorldPoint({480, 540, 10}), {0, 0, 10});

  camera->fieldOfView = 0;
  EXPECT_THROW(camera->ScreenToWorldPoint({0, 0, 1}), EngineError);
  EXPECT_THROW(Screen::Of(world).SetSize(0, 100), EngineError);
}

TEST_F(CameraTest, MatricesProjectWorldPointsWhereTheScreenConversionPutsThem) {
  camera->GetEntity().SetPosition({2, 7, -3});
  camera->GetEntity().SetRotation(Quat::AngleAxis(70, Vec3{1, 0.4f, 0.2f}));
  const Mat4 viewProjection = camera->ProjectionMatrix() * camera->ViewMatrix();
  for (Vec3 screen : {Vec3{100, 700, 5}, Vec3{540, 0, 20}, Vec3{270, 480, camera->nearClip}}) {
    const Vec3 ndc = viewProjection.MultiplyPoint(camera->ScreenToWorldPoint(screen));
    EXPECT_NEAR(ndc.x, screen.x / 540 * 2 - 1, 1e-4f);
    EXPECT_NEAR(ndc.y, screen.y / 960 * 2 - 1, 1e-4f);
  }
  const Vec3 nearPoint = camera->ScreenToWorldPoint({10, 10, camera->nearClip});
  EXPECT_NEAR(viewProjection.MultiplyPoint(nearPoint).z, -1, 1e-3f);
  const Vec3 farPoint = camera->ScreenToWorldPoint({10, 10, camera->farClip});
  EXPECT_NEAR(viewProjection.MultiplyPoint(farPoint).z, 1, 1e-3f);
}

// With fitAspect a taller phone keeps the world's width in view (the matrix
// and the screen conversion agreeing), and a wider screen keeps the height.
TEST_F(CameraTest, FitAspectKeepsTheWidthOnTallerScreens) {
  camera->fitAspect = 9.0f / 16;
  const float halfWidth = 10 * kSlope * 9 / 16;  // at 10 units, on a 9:16 screen
  struct Case {
    int width, height;
    float halfWidth, halfHeight;
  } cases[] = {
      {540, 960, halfWidth, 10 * kSlope},                // the reference shape
      {540, 1260, halfWidth, halfWidth * 1260 / 540},    // 9:21: as wide, more ahead
      {960, 540, 10 * kSlope * 960 / 540, 10 * kSlope},  // landscape: the sides widen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    Screen::Of(world).SetSize(c.width, c.height);
    const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
    ExpectNear(camera->ScreenToWorldPoint({w, h / 2, 10}), {c.halfWidth, 0, 0});
    ExpectNear(camera->ScreenToWorldPoint({w / 2, h, 10}), {0, 0, c.halfHeight});
    const Mat4 vp = camera->ProjectionMatrix() * camera->ViewMatrix();
    const Vec3 ndc = vp.MultiplyPoint(camera->ScreenToWorldPoint({w * 0.9f, h * 0.2f, 6}));
    EXPECT_NEAR(ndc.x, 0.8f, 1e-4f);
    EXPECT_NEAR(ndc.y, -0.6f, 1e-4f);
  }
}

TEST_F(CameraTest, MainPrefersTheTaggedActiveCamera) {
  EXPECT_EQ(Camera::Main(world), camera);  // untagged, but the only one

  Entity& tagged = world.CreateEntity("Tagged");
  tagged.SetTag("MainCamera");
  Camera* main = tagged.AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(world), main);

  tagged.SetActive(false);
  EXPECT_EQ(Camera::Main(world), camera);
  tagged.SetActive(true);
  main->SetEnabled(false);
  EXPECT_EQ(Camera::Main(world), camera);

  world.DestroyImmediate(camera->GetEntity());
  EXPECT_EQ(Camera::Main(world), nullptr);
}

}  // namespace
}  // namespace sw
