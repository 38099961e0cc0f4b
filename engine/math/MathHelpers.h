#pragma once
// TEMPORARY STUB (not committed)
#include "engine/math/Quat.h"
namespace sw {
inline Quat eulerRotation(Vec3 d) {
  return Quat::AngleAxis(d.y, Vec3::Up()) * Quat::AngleAxis(d.x, Vec3::Right()) * Quat::AngleAxis(d.z, Vec3::Forward());
}
inline Quat eulerRotation(float x, float y, float z) { return eulerRotation(Vec3{x, y, z}); }
inline Vec3 eulerAnglesOf(Quat) { return {}; }
}
