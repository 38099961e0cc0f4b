#include "engine/math/MathHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Mat4.h"

namespace sw {
namespace {

void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// Same rotation, whichever sign the quaternion happens to carry.
void ExpectSameRotation(Quat a, Quat b, float tolDegrees = 1e-3f) {
  EXPECT_LT(Angle(a, b), tolDegrees) << a.x << " " << a.y << " " << a.z << " " << a.w << " vs "
                                     << b.x << " " << b.y << " " << b.z << " " << b.w;
}

TEST(Quat, ComposesRightToLeftAndMeasuresSmallAngles) {
  Quat yaw = Quat::AngleAxis(90, Vec3::Up());
  Quat pitch = Quat::AngleAxis(90, Vec3::Right());
  // Pitch first takes +Z to -Y, which yaw leaves alone; yaw first takes +Z to +X, which pitch
  // leaves alone.
  ExpectNear(yaw * pitch * Vec3::Forward(), {0, -1, 0});
  ExpectNear(pitch * yaw * Vec3::Forward(), {1, 0, 0});
  EXPECT_EQ(Quat::Identity() * Vec3(1, 2, 3), Vec3(1, 2, 3));
  // The angle must stay exact enough for turnTowards to step a hundredth of a degree.
  EXPECT_NEAR(Angle(Quat::Identity(), Quat::AngleAxis(0.01f, Vec3::Up())), 0.01f, 1e-4f);
  EXPECT_NEAR(Angle(yaw, Quat{-yaw.x, -yaw.y, -yaw.z, -yaw.w}), 0.0f, 1e-4f);
}

TEST(StepTowards, FloatReturnsTargetExactlyWithinStep) {
  struct Case {
    float current, target, step, expected;
  };
  const Case cases[] = {
      {0, 10, 3, 3}, {0, -10, 3, -3},          {0, 10, 10, 10}, {9.9f, 10, 0.5f, 10},
      {5, 5, 0, 5},  {0.1f, 0.3f, 0.2f, 0.3f}, {0, 10, -1, 0},  {-2, 2, 100, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(stepTowards(c.current, c.target, c.step), c.expected)
        << c.current << " -> " << c.target << " by " << c.step;
  }
}

TEST(StepTowards, VectorMovesAlongTheLineAndLandsOnTarget) {
  ExpectNear(stepTowards(Vec3{0, 0, 0}, Vec3{3, 4, 0}, 1), {0.6f, 0.8f, 0});
  // 0.1 + 0.2 style targets: the result must be the target itself, not current + delta.
  Vec3 target{0.3f, -0.7f, 1.1f};
  EXPECT_EQ(stepTowards(Vec3{0.1f, -0.6f, 1.0f}, target, 1.0f), target);
  EXPECT_EQ(stepTowards(target, target, 0.0f), target);
  Vec3 p{};
  int steps = 0;
  while (p != target && steps < 100) {
    p = stepTowards(p, target, 0.25f);
    ++steps;
  }
  EXPECT_EQ(steps, 6);  // |target| is about 1.33
}

TEST(LerpClamped, ClampsTForEveryType) {
  struct Case {
    float t, expected;
  };
  for (const Case& c : {Case{-1, 2}, Case{0, 2}, Case{0.25f, 3}, Case{1, 6}, Case{7, 6}}) {
    EXPECT_FLOAT_EQ(lerpClamped(2, 6, c.t), c.expected) << c.t;
  }
  ExpectNear(lerpClamped(Vec3{0, 0, 0}, Vec3{2, -4, 8}, 0.5f), {1, -2, 4});
  ExpectNear(lerpClamped(Vec3{0, 0, 0}, Vec3{2, -4, 8}, 3.0f), {2, -4, 8});
  EXPECT_EQ(lerpClamped(Color::Clear(), Color::White(), 0.5f), Color(0.5f, 0.5f, 0.5f, 0.5f));
  EXPECT_EQ(lerpClamped(Color::Red(), Color::Green(), -2.0f), Color::Red());
}

TEST(DeltaAngle, TakesTheShortWayRound) {
  struct Case {
    float current, target, expected;
  };
  const Case cases[] = {{10, 30, 20},  {350, 10, 20},  {10, 350, -20},
                        {0, 180, 180}, {0, -180, 180}, {720, 45, 45}};
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(DeltaAngle(c.current, c.target), c.expected) << c.current << " " << c.target;
  }
  EXPECT_EQ(WrapDegrees(-1e-6f), 0.0f);  // would round up to 360 in float
  EXPECT_FLOAT_EQ(WrapDegrees(-90), 270);
}

TEST(EulerRotation, AppliesZThenXThenY) {
  struct Case {
    Vec3 angles, input, expected;
  };
  const Case cases[] = {
      {{0, 90, 0}, Vec3::Forward(), Vec3::Right()},
      {{90, 0, 0}, Vec3::Forward(), {0, -1, 0}},
      {{0, 0, 90}, Vec3::Right(), Vec3::Up()},
      // Z then X then Y: +X -> +Y (Z) -> +Z (X) -> +X (Y).
      {{90, 90, 90}, Vec3::Right(), Vec3::Right()},
      {{90, 90, 0}, Vec3::Up(), Vec3::Right()},
  };
  for (const Case& c : cases) {
    ExpectNear(eulerRotation(c.angles) * c.input, c.expected);
  }
  Vec3 v{0.3f, -1.2f, 2.0f};
  Quat composed = Quat::AngleAxis(30, Vec3::Up()) * Quat::AngleAxis(40, Vec3::Right()) *
                  Quat::AngleAxis(50, Vec3::Forward());
  ExpectNear(eulerRotation(40, 30, 50) * v, composed * v);
}

TEST(EulerAnglesOf, RoundTripsAnglesInRange) {
  const Vec3 cases[] = {{0, 0, 0},      {0, 90, 0},     {10, 20, 30},   {45, 300, 200},
                        {80, 179, 359}, {300, 45, 90},  {271, 10, 10},  {0, 359.9f, 0},
                        {89, 180, 180}, {0.001f, 0, 0}, {359, 1, 0.5f}, {30, 0, 180}};
  for (Vec3 a : cases) {
    Vec3 back = eulerAnglesOf(eulerRotation(a));
    EXPECT_NEAR(DeltaAngle(back.x, a.x), 0, 2e-3f) << a.x << " " << a.y << " " << a.z;
    EXPECT_NEAR(DeltaAngle(back.y, a.y), 0, 2e-3f) << a.x << " " << a.y << " " << a.z;
    EXPECT_NEAR(DeltaAngle(back.z, a.z), 0, 2e-3f) << a.x << " " << a.y << " " << a.z;
    for (float v : {back.x, back.y, back.z}) {
      EXPECT_GE(v, 0.0f);
      EXPECT_LT(v, 360.0f);
    }
  }
}

TEST(EulerAnglesOf, OutOfRangeAndLockedAnglesGiveTheSameRotation) {
  // x beyond +-90 or at it has other spellings; what must survive is the rotation itself.
  const Vec3 cases[] = {{90, 30, 0}, {90, 10, 50},    {270, 200, 10},
                        {120, 0, 0}, {-30, -40, -50}, {540, 725, -1}};
  for (Vec3 a : cases) {
    Quat q = eulerRotation(a);
    Vec3 back = eulerAnglesOf(q);
    ExpectSameRotation(eulerRotation(back), q, 0.05f);
    EXPECT_TRUE(back.x < 360 && back.y < 360 && back.z < 360 && back.x >= 0 && back.y >= 0 &&
                back.z >= 0);
  }
}

TEST(SlerpClamped, InterpolatesTheShortArcWithClampedT) {
  Quat a = Quat::Identity();
  Quat b = Quat::AngleAxis(90, Vec3::Up());
  Quat negB{-b.x, -b.y, -b.z, -b.w};
  ExpectSameRotation(slerpClamped(a, b, 0.5f), Quat::AngleAxis(45, Vec3::Up()));
  ExpectSameRotation(slerpClamped(a, negB, 0.5f), Quat::AngleAxis(45, Vec3::Up()));
  ExpectSameRotation(slerpClamped(a, b, 0.25f), Quat::AngleAxis(22.5f, Vec3::Up()));
  ExpectSameRotation(slerpClamped(a, b, -1.0f), a);
  ExpectSameRotation(slerpClamped(a, b, 5.0f), b);
  // Nearly equal rotations take the straight-blend path and must still land between them.
  Quat c = Quat::AngleAxis(0.01f, Vec3::Up());
  EXPECT_NEAR(Angle(a, slerpClamped(a, c, 0.5f)), 0.005f, 1e-4f);
}

TEST(TurnTowards, StepsByAtMostMaxDegreesThenLandsExactly) {
  struct Case {
    float angle, step;
    int expectedSteps;
  };
  // Angles are chosen off whole multiples of the step, where float noise would decide.
  const Case cases[] = {{95, 10, 10}, {85, 10, 9}, {170, 45, 4}, {0.55f, 0.1f, 6}, {30, 360, 1}};
  for (const Case& c : cases) {
    Quat from = eulerRotation(10, 20, 0);
    Quat to = from * Quat::AngleAxis(c.angle, Vec3(1, 2, 3));
    Quat q = from;
    int steps = 0;
    while (!(q == to) && steps < 1000) {
      Quat next = turnTowards(q, to, c.step);
      EXPECT_LE(Angle(q, next), c.step + 1e-3f);
      EXPECT_LE(Angle(next, to), Angle(q, to));
      q = next;
      ++steps;
    }
    EXPECT_EQ(steps, c.expectedSteps) << c.angle << " by " << c.step;
  }
  Quat from = Quat::AngleAxis(40, Vec3::Up());
  EXPECT_EQ(turnTowards(from, Quat::Identity(), -5), from);
  EXPECT_EQ(turnTowards(from, from, 0), from);
}

TEST(RotationLookingAlong, PointsForwardAndKeepsUpUp) {
  const Vec3 directions[] = {{0, 0, 1},        {1, 0, 0}, {0, 0, -1}, {-3, 2, 1},
                             {0.1f, -5, 0.2f}, {0, 1, 0}, {0, -2, 0}};
  for (Vec3 d : directions) {
    Quat q = rotationLookingAlong(d);
    ExpectNear(q * Vec3::Forward(), d.Normalized());
    // The local right axis stays level, so the local up never leans below the horizon.
    EXPECT_NEAR((q * Vec3::Right()).y, 0.0f, 1e-5f) << d.x << " " << d.y << " " << d.z;
    EXPECT_GE((q * Vec3::Up()).y, -1e-5f);
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5f);
  }
  EXPECT_EQ(rotationLookingAlong(Vec3{}), Quat::Identity());
  // Looking straight up pitches the nose up: the local up then points back, towards -Z.
  ExpectNear(rotationLookingAlong(Vec3::Up()) * Vec3::Up(), {0, 0, -1});
  // An explicit up: looking along +X with +Z as up rolls the local up onto +Z.
  Quat q = rotationLookingAlong(Vec3::Right(), Vec3::Forward());
  ExpectNear(q * Vec3::Forward(), Vec3::Right());
  ExpectNear(q * Vec3::Up(), Vec3::Forward());
}

TEST(RotationFromTo, TurnsOneDirectionOntoAnother) {
  const Vec3 pairs[][2] = {{{0, 0, 1}, {1, 0, 0}},
                           {{1, 2, 3}, {-3, 0.5f, 2}},
                           {{0, 0, 1}, {0, 0, -4}},
                           {{0, 1, 0}, {0, -1, 0}}};
  for (const auto& p : pairs) {
    ExpectNear(RotationFromTo(p[0], p[1]) * p[0].Normalized(), p[1].Normalized());
  }
  // Turning round from +Z is a yaw, not a roll onto the back.
  ExpectNear(RotationFromTo(Vec3::Forward(), -Vec3::Forward()) * Vec3::Up(), Vec3::Up());
}

}  // namespace
}  // namespace sw
