/*
 * Checks Mat4's builders, products and inverse against results worked out another way: quaternion
 * and vector arithmetic, the identity matrix, or points whose image is known by hand. Each test
 * builds its own matrices and shares no state with the others. Comparisons use tolerances where
 * rounding builds up and exact equality where the inputs give exact floats.
 */
#include "engine/math/Mat4.h"

#include <gtest/gtest.h>

#include "engine/math/MathHelpers.h"

namespace sw {
namespace {

void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

void ExpectIdentity(const Mat4& m, float tol = 1e-5f) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(m(r, c), r == c ? 1.0f : 0.0f, tol) << r << "," << c;
}

TEST(Mat4, TrsScalesThenRotatesThenMoves) {
  Vec3 pos{1, 2, 3};
  Quat rot = eulerRotation(20, 70, -15);
  Vec3 scale{2, 0.5f, 3};
  Mat4 m = Mat4::TRS(pos, rot, scale);
  Vec3 p{0.3f, -1, 2};
  ExpectNear(m.MultiplyPoint3x4(p), pos + rot * Scale(scale, p));
  ExpectNear(m.MultiplyPoint(p), pos + rot * Scale(scale, p));
  // A direction is scaled and rotated but not moved, so pos is absent here.
  ExpectNear(m.MultiplyVector(p), rot * Scale(scale, p));
  // Column-major: the translation sits in elements 12 to 14.
  EXPECT_EQ(m.m[12], 1.0f);
  EXPECT_EQ(m.m[14], 3.0f);
  // The rightmost factor acts first, so reversing the product would scale and rotate the
  // translation too.
  Mat4 composed = Mat4::Translation(pos) * Mat4::Rotation(rot) * Mat4::Scaling(scale);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(composed.m[i], m.m[i], 1e-5f);
}

TEST(Mat4, InverseUndoesAffineAndProjective) {
  const Mat4 matrices[] = {
      Mat4::TRS({1, -2, 5}, eulerRotation(10, 200, 33), {2, 3, 0.25f}),
      Mat4::Perspective(60, 16.0f / 9.0f, 0.3f, 1000),
      Mat4::LookAt({0, 20, -10}, {0, 0, 0}),
  };
  for (const Mat4& m : matrices) {
    ExpectIdentity(m * m.Inverse(), 1e-4f);
    ExpectIdentity(m.Inverse() * m, 1e-4f);
  }
  EXPECT_EQ(Mat4::Scaling({1, 0, 1}).Determinant(), 0.0f);
  // A singular matrix has no inverse; element 0 must be 0, which rules out an identity fallback as
  // well as infinity or NaN.
  EXPECT_EQ(Mat4::Scaling({1, 0, 1}).Inverse().m[0], 0.0f);
  EXPECT_FLOAT_EQ(Mat4::Scaling({2, 3, 4}).Determinant(), 24.0f);
}

TEST(Mat4, PerspectiveMapsNearAndFarToTheDepthRange) {
  Mat4 p = Mat4::Perspective(90, 2.0f, 1, 100);
  EXPECT_NEAR(p.MultiplyPoint({0, 0, 1}).z, -1.0f, 1e-5f);
  EXPECT_NEAR(p.MultiplyPoint({0, 0, 100}).z, 1.0f, 1e-5f);
  // At 90 degrees the top edge is at y = depth; the sides are wider by the aspect ratio.
  ExpectNear(p.MultiplyPoint({0, 10, 10}), {0, 1, p.MultiplyPoint({0, 0, 10}).z});
  // Half the width at depth 10 is 10 * tan(45) * 2 = 20, so x = 20 lands on the edge.
  EXPECT_NEAR(p.MultiplyPoint({20, 0, 10}).x, 1.0f, 1e-5f);
}

TEST(Mat4, LookAtPutsTheTargetAheadOfTheCamera) {
  Vec3 eye{3, 10, -4};
  Vec3 target{1, 0, 2};
  Mat4 view = Mat4::LookAt(eye, target);
  ExpectNear(view.MultiplyPoint3x4(eye), {0, 0, 0});
  ExpectNear(view.MultiplyPoint3x4(target), {0, 0, Distance(eye, target)});
  // The view is the inverse of the camera's own transform.
  Mat4 camera = Mat4::TRS(eye, rotationLookingAlong(target - eye), Vec3::One());
  ExpectIdentity(view * camera, 1e-5f);
  // Looking straight down still gives a usable basis.
  Mat4 down = Mat4::LookAt({0, 10, 0}, {0, 0, 0});
  ExpectNear(down.MultiplyPoint3x4({0, 0, 0}), {0, 0, 10});
  // The point above lies on the view axis, so it would pass even with collapsed side axes; the
  // determinant catches that.
  EXPECT_NE(down.Determinant(), 0.0f);
}

}  // namespace
}  // namespace sw
