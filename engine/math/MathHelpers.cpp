// Rotations are built and taken apart in double precision, so Euler angles survive a round trip
// through a float quaternion to well under a thousandth of a degree. Quaternions use the
// convention of Quat.h: q * v rotates v right-handedly, and a * b applies b first.
#include "engine/math/MathHelpers.h"

#include <algorithm>
#include <cmath>

namespace sw {

namespace {

constexpr double kDegToRadD = std::numbers::pi / 180.0;
constexpr double kRadToDegD = 180.0 / std::numbers::pi;

struct QuatD {
  double x, y, z, w;
};

QuatD Mul(const QuatD& a, const QuatD& b) {
  return {
      a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
      a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Quat ToQuat(const QuatD& q) {
  double len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  if (len < 1e-300) return Quat::Identity();
  return {static_cast<float>(q.x / len), static_cast<float>(q.y / len),
          static_cast<float>(q.z / len), static_cast<float>(q.w / len)};
}

double WrapDegreesD(double degrees) {
  double r = std::fmod(degrees, 360.0);
  if (r < 0) r += 360.0;
  return r;
}

// Quaternion of the orthonormal basis whose columns are the images of +X, +Y and +Z.
Quat FromBasis(Vec3 r, Vec3 u, Vec3 f) {
  double m00 = r.x, m10 = r.y, m20 = r.z;
  double m01 = u.x, m11 = u.y, m21 = u.z;
  double m02 = f.x, m12 = f.y, m22 = f.z;
  double trace = m00 + m11 + m22;
  QuatD q;
  if (trace > 0) {
    double s = std::sqrt(trace + 1.0) * 2.0;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25 * s};
  } else if (m00 > m11 && m00 > m22) {
    double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
    q = {0.25 * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
    q = {(m01 + m10) / s, 0.25 * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25 * s, (m10 - m01) / s};
  }
  return ToQuat(q);
}

Quat SlerpUnclamped(Quat q1, Quat q2, double t) {
  double d = static_cast<double>(q1.x) * q2.x + static_cast<double>(q1.y) * q2.y +
             static_cast<double>(q1.z) * q2.z + static_cast<double>(q1.w) * q2.w;
  double sign = 1.0;
  if (d < 0) {  // q and -q are the same rotation; the negated one is the shorter way round.
    d = -d;
    sign = -1.0;
  }
  double a, b;
  if (d > 0.9999995) {
    // Nearly equal: the sine below would lose all precision, and a straight blend is exact
    // enough.
    a = 1.0 - t;
    b = t;
  } else {
    double theta = std::acos(std::min(d, 1.0));
    double s = std::sin(theta);
    a = std::sin((1.0 - t) * theta) / s;
    b = std::sin(t * theta) / s;
  }
  b *= sign;
  return ToQuat(
      {a * q1.x + b * q2.x, a * q1.y + b * q2.y, a * q1.z + b * q2.z, a * q1.w + b * q2.w});
}

}  // namespace

float DeltaAngle(float current, float target) {
  double d = std::fmod(static_cast<double>(target) - current, 360.0);
  if (d > 180.0) d -= 360.0;
  if (d <= -180.0) d += 360.0;
  return static_cast<float>(d);
}

float WrapDegrees(float degrees) {
  float r = static_cast<float>(WrapDegreesD(degrees));
  // A tiny negative input wraps to just under 360, which may round up to 360 in float.
  return r >= 360.0f ? 0.0f : r;
}

float stepTowards(float current, float target, float maxStep) {
  maxStep = std::max(maxStep, 0.0f);
  float d = target - current;
  if (std::fabs(d) <= maxStep) return target;
  return d > 0 ? current + maxStep : current - maxStep;
}

Vec3 stepTowards(Vec3 current, Vec3 target, float maxStep) {
  maxStep = std::max(maxStep, 0.0f);
  Vec3 d = target - current;
  float dist = d.Length();
  if (dist <= maxStep || dist == 0.0f) return target;
  return current + d * (maxStep / dist);
}

float lerpClamped(float a, float b, float t) {
  return a + (b - a) * Clamp01(t);
}

Vec3 lerpClamped(Vec3 a, Vec3 b, float t) {
  return a + (b - a) * Clamp01(t);
}

Color lerpClamped(Color a, Color b, float t) {
  return a + (b - a) * Clamp01(t);
}

Quat slerpClamped(Quat q1, Quat q2, float t) {
  return SlerpUnclamped(q1, q2, static_cast<double>(Clamp01(t)));
}

Quat turnTowards(Quat from, Quat to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle <= maxDegrees) return to;
  if (!(maxDegrees > 0.0f)) return from;  // also catches NaN
  return SlerpUnclamped(from, to, static_cast<double>(maxDegrees) / angle);
}

Quat RotationFromTo(Vec3 from, Vec3 to) {
  Vec3 a = from.Normalized();
  Vec3 b = to.Normalized();
  if (a == Vec3{} || b == Vec3{}) return Quat::Identity();
  float d = Dot(a, b);
  if (d < -0.999999f) {
    // Any axis perpendicular to `a` will do; the one nearest +Y keeps "up" meaningful.
    Vec3 axis = Vec3::Up() - a * Dot(Vec3::Up(), a);
    if (axis.SqrLength() < 1e-6f) axis = Vec3::Right() - a * Dot(Vec3::Right(), a);
    axis = axis.Normalized();
    return {axis.x, axis.y, axis.z, 0.0f};
  }
  // The quaternion halfway between identity and the full turn: (a x b, 1 + a.b), normalised.
  Vec3 c = Cross(a, b);
  return ToQuat({c.x, c.y, c.z, 1.0 + d});
}

Quat rotationLookingAlong(Vec3 forward) {
  return rotationLookingAlong(forward, Vec3::Up());
}

Quat rotationLookingAlong(Vec3 forward, Vec3 up) {
  Vec3 f = forward.Normalized();
  if (f == Vec3{}) return Quat::Identity();
  Vec3 r = Cross(up, f);
  if (r.SqrLength() < 1e-10f * std::max(up.SqrLength(), 1e-30f)) {
    return RotationFromTo(Vec3::Forward(), f);
  }
  r = r.Normalized();
  return FromBasis(r, Cross(f, r), f);
}

Quat eulerRotation(float x, float y, float z) {
  double hx = x * kDegToRadD * 0.5, hy = y * kDegToRadD * 0.5, hz = z * kDegToRadD * 0.5;
  QuatD qx{std::sin(hx), 0, 0, std::cos(hx)};
  QuatD qy{0, std::sin(hy), 0, std::cos(hy)};
  QuatD qz{0, 0, std::sin(hz), std::cos(hz)};
  return ToQuat(Mul(Mul(qy, qx), qz));
}

Quat eulerRotation(Vec3 degrees) {
  return eulerRotation(degrees.x, degrees.y, degrees.z);
}

Vec3 eulerAnglesOf(Quat qf) {
  // R = Ry(y) Rx(x) Rz(z) has R12 = -sin x, (R02, R22) = cos x (sin y, cos y) and
  // (R10, R11) = cos x (sin z, cos z).
  double len = std::sqrt(static_cast<double>(qf.x) * qf.x + static_cast<double>(qf.y) * qf.y +
                         static_cast<double>(qf.z) * qf.z + static_cast<double>(qf.w) * qf.w);
  if (len < 1e-30) return {};
  double x = qf.x / len, y = qf.y / len, z = qf.z / len, w = qf.w / len;
  double r00 = 1 - 2 * (y * y + z * z);
  double r02 = 2 * (x * z + w * y);
  double r10 = 2 * (x * y + w * z);
  double r11 = 1 - 2 * (x * x + z * z);
  double r12 = 2 * (y * z - w * x);
  double r20 = 2 * (x * z - w * y);
  double r22 = 1 - 2 * (x * x + y * y);
  // cos x from the two elements it scales: better conditioned near +-90 degrees than asin.
  double cx = std::hypot(r02, r22);
  double ax = std::atan2(-r12, cx), ay, az;
  if (cx < 5e-4) {
    // Gimbal lock: only y - z (or y + z) is defined, so all of it goes to y. The threshold
    // balances the error of ignoring z against float noise in elements scaled by cos x.
    ay = std::atan2(-r20, r00);
    az = 0;
  } else {
    ay = std::atan2(r02, r22);
    az = std::atan2(r10, r11);
  }
  return {WrapDegrees(static_cast<float>(ax * kRadToDegD)),
          WrapDegrees(static_cast<float>(ay * kRadToDegD)),
          WrapDegrees(static_cast<float>(az * kRadToDegD))};
}

}  // namespace sw
