#pragma once

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace sw {

/// A 4x4 float matrix stored column-major (m[column * 4 + row]), the layout graphics APIs take
/// as is. It acts on column vectors: (a * b) * p applies b first. Camera space is the camera's
/// own local space: +X right, +Y up, +Z forward (the way it looks).
struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  /// The identity.
  constexpr Mat4() = default;

  static constexpr Mat4 Identity() { return {}; }
  static Mat4 Translation(Vec3 t);
  static Mat4 Rotation(const Quat& q);
  static Mat4 Scaling(Vec3 s);
  /// Translation * Rotation * Scale: scales, then rotates, then moves a local point into its
  /// parent's space.
  static Mat4 TRS(Vec3 position, const Quat& rotation, Vec3 scale);
  /// Camera space to clip space, with a vertical field of view in degrees, width / height as
  /// `aspect`, and positive clip distances. Depth `near` maps to NDC z -1 and `far` to +1.
  static Mat4 Perspective(float fovYDegrees, float aspect, float near, float far);
  /// The view matrix (world to camera space) of a camera at `eye` looking at `target`, its +Y
  /// as close to `up` as possible.
  static Mat4 LookAt(Vec3 eye, Vec3 target, Vec3 up = Vec3::Up());

  constexpr float& operator()(int row, int col) { return m[col * 4 + row]; }
  constexpr float operator()(int row, int col) const { return m[col * 4 + row]; }
  constexpr bool operator==(const Mat4&) const = default;

  Mat4 operator*(const Mat4& o) const;
  float Determinant() const;
  /// The general inverse, right for affine and projective matrices alike; a singular matrix
  /// (determinant 0) gives the zero matrix, which callers can test through Determinant().
  Mat4 Inverse() const;
  Mat4 Transposed() const;

  /// Transforms a point with the full matrix, dividing by the resulting w (projections).
  Vec3 MultiplyPoint(Vec3 p) const;
  /// Transforms a point by an affine matrix: the bottom row is taken as (0, 0, 0, 1).
  Vec3 MultiplyPoint3x4(Vec3 p) const;
  /// Transforms a direction: rotation and scale, no translation.
  Vec3 MultiplyVector(Vec3 v) const;
  Vec3 GetTranslation() const { return {m[12], m[13], m[14]}; }
};

}  // namespace sw
