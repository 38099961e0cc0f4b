#pragma once

// A batch of a small mesh drawn as one plain draw instead of an instanced one:
// every instance's copy of the mesh is transformed to world space on the CPU,
// the triangles facing away from the camera are left out, and one index list
// covers the copies. That spares a driver its per-instance work and half the
// triangles; whether it pays depends on the driver (docs/rendering.md). The
// result matches what the instanced vertex shader computes from the same
// MeshInstance, up to rounding.

#include <cstddef>
#include <cstdint>

#include "engine/math/Vec3.h"

namespace sw {

struct Mesh;
struct MeshInstance;

/// One vertex of a merged batch, laid out as its vertex attributes read it.
struct MergedVertex {
  float position[3];  // world space
  float normal[3];    // world space, not normalised (the shader normalises);
                      // zero where the instance's scale flattens it
  float color[4];     // the instance's colour times the vertex's
};

/// Writes `count` transformed copies of `mesh`, one after another in instance
/// order, to `out`, which holds `count * mesh.vertices.size()` vertices.
/// Normals go through the cofactors of each instance's 3x3 part, signed by its
/// determinant, so mirrored instances keep their normals pointing outwards.
void ExpandInstances(const Mesh& mesh, const MeshInstance* instances, size_t count,
                     MergedVertex* out);

/// Writes to `out` the indices of the triangles of `count` copies of `mesh`,
/// as `ExpandInstances` wrote them to `vertices`, that face `eye` (copy k's
/// indices shifted by k times the mesh's vertex count) and returns how many
/// it wrote; `out` holds `count * mesh.indices.size()`. A triangle faces the
/// eye when the eye is on the side Cross(b - a, c - a) points to: the test
/// back-face culling makes under a perspective view, so the picture stays the
/// same and the driver is spared the vertex and setup work of the others.
size_t FrontFacingIndices(const Mesh& mesh, const MergedVertex* vertices, size_t count, Vec3 eye,
                          uint32_t* out);

}  // namespace sw
