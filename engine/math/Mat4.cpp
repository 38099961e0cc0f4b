// The inverse uses the 2x2 sub-determinant form of Laplace expansion (the upper two rows
// against the lower two), computed in double so that near-singular projections keep precision.
#include "engine/math/Mat4.h"

#include <cmath>
#include <numbers>

namespace sw {

// The default matrix is the identity, so only the fourth column needs writing.
Mat4 Mat4::Translation(Vec3 t) {
  Mat4 r;
  r.m[12] = t.x;
  r.m[13] = t.y;
  r.m[14] = t.z;
  return r;
}

// Needs a unit quaternion, since nothing here normalizes q. A half turn about Z (z = 1, w = 0)
// gives diagonal -1, -1, 1.
Mat4 Mat4::Rotation(const Quat& q) {
  float x = q.x, y = q.y, z = q.z, w = q.w;
  Mat4 r;
  r(0, 0) = 1 - 2 * (y * y + z * z);
  r(0, 1) = 2 * (x * y - w * z);
  r(0, 2) = 2 * (x * z + w * y);
  r(1, 0) = 2 * (x * y + w * z);
  r(1, 1) = 1 - 2 * (x * x + z * z);
  r(1, 2) = 2 * (y * z - w * x);
  r(2, 0) = 2 * (x * z - w * y);
  r(2, 1) = 2 * (y * z + w * x);
  r(2, 2) = 1 - 2 * (x * x + y * y);
  return r;
}

Mat4 Mat4::Scaling(Vec3 s) {
  Mat4 r;
  r.m[0] = s.x;
  r.m[5] = s.y;
  r.m[10] = s.z;
  return r;
}

Mat4 Mat4::TRS(Vec3 position, const Quat& rotation, Vec3 scale) {
  Mat4 r = Rotation(rotation);
  // Scaling the columns equals multiplying by the scale matrix on the right, so scale acts before
  // rotation; scaling rows would apply it afterwards.
  for (int row = 0; row < 3; ++row) {
    r(row, 0) *= scale.x;
    r(row, 1) *= scale.y;
    r(row, 2) *= scale.z;
  }
  r.m[12] = position.x;
  r.m[13] = position.y;
  r.m[14] = position.z;
  return r;
}

// Needs near and far to differ, and aspect to be nonzero. With near 1 and far 3 the depth terms
// are 2 and -3: depth 1 gives -1 / 1 = -1, depth 3 gives 3 / 3 = 1.
Mat4 Mat4::Perspective(float fovYDegrees, float aspect, float near, float far) {
  float f = 1.0f / std::tan(fovYDegrees * (std::numbers::pi_v<float> / 180.0f) * 0.5f);
  Mat4 r;
  r(0, 0) = f / aspect;
  r(1, 1) = f;
  r(2, 2) = (far + near) / (far - near);
  r(2, 3) = -2.0f * far * near / (far - near);
  r(3, 2) = 1.0f;  // w = camera-space depth
  // Clears the identity's 1, which would otherwise make w depth + 1.
  r(3, 3) = 0.0f;
  return r;
}

Mat4 Mat4::LookAt(Vec3 eye, Vec3 target, Vec3 up) {
  // The camera's basis as rows: the transpose of its rotation, followed by moving eye to 0.
  Vec3 f = (target - eye).Normalized();
  if (f == Vec3{}) f = Vec3::Forward();
  Vec3 r = Cross(up, f).Normalized();
  // An up parallel to f leaves no sideways direction, so +Z stands in for it: looking along +Y
  // gives r = -X and u = +Z. If f lies along Z too, +X is already perpendicular.
  if (r == Vec3{}) r = Cross(Vec3::Forward(), f).Normalized();
  if (r == Vec3{}) r = Vec3::Right();
  // Already unit length, because f and r are unit and perpendicular.
  Vec3 u = Cross(f, r);
  Mat4 v;
  const Vec3 rows[3] = {r, u, f};
  for (int i = 0; i < 3; ++i) {
    v(i, 0) = rows[i].x;
    v(i, 1) = rows[i].y;
    v(i, 2) = rows[i].z;
    v(i, 3) = -Dot(rows[i], eye);
  }
  return v;
}

// Sums into a separate matrix, so a = a * b never reads a half-written operand.
Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int col = 0; col < 4; ++col) {
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += (*this)(row, k) * o(k, col);
      r(row, col) = s;
    }
  }
  return r;
}

namespace {

// The 2x2 determinants of rows 0-1 (s) and rows 2-3 (c), both indexed by column pair in the order
// 01, 02, 03, 12, 13, 23. Thus s[i] and c[5 - i] cover complementary columns, which Det and
// Inverse depend on.
struct Minors {
  double s[6], c[6];
};

Minors ComputeMinors(const Mat4& a) {
  auto e = [&](int r, int c) { return static_cast<double>(a(r, c)); };
  Minors n;
  n.s[0] = e(0, 0) * e(1, 1) - e(1, 0) * e(0, 1);
  n.s[1] = e(0, 0) * e(1, 2) - e(1, 0) * e(0, 2);
  n.s[2] = e(0, 0) * e(1, 3) - e(1, 0) * e(0, 3);
  n.s[3] = e(0, 1) * e(1, 2) - e(1, 1) * e(0, 2);
  n.s[4] = e(0, 1) * e(1, 3) - e(1, 1) * e(0, 3);
  n.s[5] = e(0, 2) * e(1, 3) - e(1, 2) * e(0, 3);
  n.c[5] = e(2, 2) * e(3, 3) - e(3, 2) * e(2, 3);
  n.c[4] = e(2, 1) * e(3, 3) - e(3, 1) * e(2, 3);
  n.c[3] = e(2, 1) * e(3, 2) - e(3, 1) * e(2, 2);
  n.c[2] = e(2, 0) * e(3, 3) - e(3, 0) * e(2, 3);
  n.c[1] = e(2, 0) * e(3, 2) - e(3, 0) * e(2, 2);
  n.c[0] = e(2, 0) * e(3, 1) - e(3, 0) * e(2, 1);
  return n;
}

// The minus signs fall on pairs whose combined column order is an odd permutation, such as 02 with
// 13. For diagonal 2, 3, 4, 5 only s[0] * c[5] = 6 * 20 = 120 remains.
double Det(const Minors& n) {
  return n.s[0] * n.c[5] - n.s[1] * n.c[4] + n.s[2] * n.c[3] + n.s[3] * n.c[2] - n.s[4] * n.c[1] +
         n.s[5] * n.c[0];
}

}  // namespace

float Mat4::Determinant() const {
  return static_cast<float>(Det(ComputeMinors(*this)));
}

Mat4 Mat4::Inverse() const {
  Minors n = ComputeMinors(*this);
  double det = Det(n);
  Mat4 b;
  // isfinite also catches NaN, which compares unequal to 0. The result starts as the identity, so
  // it must be cleared explicitly.
  if (det == 0.0 || !std::isfinite(det)) {
    for (float& v : b.m) v = 0.0f;
    return b;
  }
  auto e = [&](int r, int c) { return static_cast<double>((*this)(r, c)); };
  const double* s = n.s;
  const double* c = n.c;
  double inv = 1.0 / det;
  auto put = [&](int r, int col, double v) { b(r, col) = static_cast<float>(v * inv); };
  // Each entry is a signed cofactor at the transposed position, times 1 / det. Result columns 0
  // and 1 use c with source rows 1 and 0; columns 2 and 3 use s with rows 3 and 2.
  put(0, 0, e(1, 1) * c[5] - e(1, 2) * c[4] + e(1, 3) * c[3]);
  put(0, 1, -e(0, 1) * c[5] + e(0, 2) * c[4] - e(0, 3) * c[3]);
  put(0, 2, e(3, 1) * s[5] - e(3, 2) * s[4] + e(3, 3) * s[3]);
  put(0, 3, -e(2, 1) * s[5] + e(2, 2) * s[4] - e(2, 3) * s[3]);
  put(1, 0, -e(1, 0) * c[5] + e(1, 2) * c[2] - e(1, 3) * c[1]);
  put(1, 1, e(0, 0) * c[5] - e(0, 2) * c[2] + e(0, 3) * c[1]);
  put(1, 2, -e(3, 0) * s[5] + e(3, 2) * s[2] - e(3, 3) * s[1]);
  put(1, 3, e(2, 0) * s[5] - e(2, 2) * s[2] + e(2, 3) * s[1]);
  put(2, 0, e(1, 0) * c[4] - e(1, 1) * c[2] + e(1, 3) * c[0]);
  put(2, 1, -e(0, 0) * c[4] + e(0, 1) * c[2] - e(0, 3) * c[0]);
  put(2, 2, e(3, 0) * s[4] - e(3, 1) * s[2] + e(3, 3) * s[0]);
  put(2, 3, -e(2, 0) * s[4] + e(2, 1) * s[2] - e(2, 3) * s[0]);
  put(3, 0, -e(1, 0) * c[3] + e(1, 1) * c[1] - e(1, 2) * c[0]);
  put(3, 1, e(0, 0) * c[3] - e(0, 1) * c[1] + e(0, 2) * c[0]);
  put(3, 2, -e(3, 0) * s[3] + e(3, 1) * s[1] - e(3, 2) * s[0]);
  put(3, 3, e(2, 0) * s[3] - e(2, 1) * s[1] + e(2, 2) * s[0]);
  return b;
}

Mat4 Mat4::Transposed() const {
  Mat4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) r(row, col) = (*this)(col, row);
  return r;
}

// For an affine matrix w is 1. Under Perspective w is the camera depth, so it is negative behind
// the camera and the division flips the signs of x and y.
Vec3 Mat4::MultiplyPoint(Vec3 p) const {
  const Mat4& a = *this;
  float x = a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3);
  float y = a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3);
  float z = a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3);
  float w = a(3, 0) * p.x + a(3, 1) * p.y + a(3, 2) * p.z + a(3, 3);
  return Vec3{x, y, z} / w;
}

Vec3 Mat4::MultiplyPoint3x4(Vec3 p) const {
  return MultiplyVector(p) + GetTranslation();
}

Vec3 Mat4::MultiplyVector(Vec3 v) const {
  const Mat4& a = *this;
  return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z,
          a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
          a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
}

}  // namespace sw
