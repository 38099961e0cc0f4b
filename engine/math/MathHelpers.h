#pragma once

#include <numbers>

#include "engine/math/Color.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace sw {

inline constexpr float kPi = std::numbers::pi_v<float>;
/// Multiply degrees by this to get radians.
inline constexpr float kDegToRad = kPi / 180.0f;
/// Multiply radians by this to get degrees.
inline constexpr float kRadToDeg = 180.0f / kPi;

constexpr float Clamp(float v, float lo, float hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}
constexpr float Clamp01(float v) {
  return Clamp(v, 0.0f, 1.0f);
}
/// The shortest signed turn in degrees from `current` to `target`, in (-180, 180].
float DeltaAngle(float current, float target);
/// `degrees` wrapped into [0, 360).
float WrapDegrees(float degrees);

/// Moves `current` towards `target` by at most `maxStep` (a negative step counts as zero) and
/// returns `target` itself, bit for bit, once it is within `maxStep`.
float stepTowards(float current, float target, float maxStep);
/// As the float form, with `maxStep` a distance along the straight line to `target`.
Vec3 stepTowards(Vec3 current, Vec3 target, float maxStep);

/// a + (b - a) * t with t clamped to [0, 1].
float lerpClamped(float a, float b, float t);
Vec3 lerpClamped(Vec3 a, Vec3 b, float t);
/// Channel-wise, alpha included.
Color lerpClamped(Color a, Color b, float t);

/// Spherical interpolation from q1 (t = 0) to q2 (t = 1) along the shorter arc, t clamped to
/// [0, 1]; the result is normalised.
Quat slerpClamped(Quat q1, Quat q2, float t);
/// Turns `from` towards `to` by at most `maxDegrees` along the shorter arc; returns `to` itself
/// once the angle between them is within `maxDegrees`. A negative step leaves `from` unchanged.
Quat turnTowards(Quat from, Quat to, float maxDegrees);

/// The shortest-arc rotation taking direction `from` onto direction `to` (neither need be unit);
/// opposite directions turn 180 degrees about an axis as close to +Y as possible.
Quat RotationFromTo(Vec3 from, Vec3 to);
/// The rotation whose +Z axis points along `forward`, with +Y as close to +Y as possible.
/// A zero direction gives the identity; a forward along +Y or -Y pitches +Z straight onto it.
Quat rotationLookingAlong(Vec3 forward);
/// As above, with +Y kept as close to `up` as possible; when `up` is zero or parallel to
/// `forward` the result is the shortest-arc rotation from +Z onto `forward`.
Quat rotationLookingAlong(Vec3 forward, Vec3 up);

/// Rotation from Euler angles in degrees, applied about Z first, then X, then Y:
/// q = qY * qX * qZ.
Quat eulerRotation(float x, float y, float z);
Quat eulerRotation(Vec3 degrees);
/// The Euler angles (degrees, each in [0, 360)) that `eulerRotation` turns back into `q`.
/// At x = 90 or 270, where Y and Z turn about the same axis, z is reported as 0.
Vec3 eulerAnglesOf(Quat q);

}  // namespace sw
