#pragma once

// Triangle meshes in the engine's left-handed space (+X right, +Y up, +Z
// forward). A triangle (a, b, c) faces the way Cross(b - a, c - a) points, so
// seen from its front its corners run clockwise on the screen; renderers cull
// the other side. Meshes are immutable once built and shared by handle.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vec3.h"

namespace sw {

struct MeshVertex {
  Vec3 position;
  Vec3 normal;  // unit length, pointing out of the surface
  /// Multiplies the instance's colour: painted details on one mesh that a
  /// renderer's tint still colours as a whole.
  Color color = Color::White();
};

struct Mesh {
  std::string name;
  std::vector<MeshVertex> vertices;
  /// Three indices into `vertices` per triangle.
  std::vector<uint32_t> indices;
  /// Local-space centre and radius of a sphere around every vertex, for culling.
  Vec3 boundsCenter;
  float boundsRadius = 0;
  /// Unique while the program runs; renderers key their GPU buffers and batches by it.
  uint32_t id = 0;
  /// A cheaper stand-in drawn instead while this mesh's bounding sphere is
  /// fewer than `coarserBelowPixels` pixels across on the screen; it may have
  /// a coarser one of its own. Small shapes then cost few triangles, which is
  /// what a rasteriser pays for most when they are a few pixels each.
  std::shared_ptr<const Mesh> coarser;
  float coarserBelowPixels = 0;

  size_t TriangleCount() const { return indices.size() / 3; }
  /// This mesh, or the coarsest stand-in whose threshold `pixelsAcross` is under.
  const Mesh& ForPixels(float pixelsAcross) const;
  /// Computes the bounds and takes a fresh id; call once the data is complete.
  void Finish();
};

using MeshPtr = std::shared_ptr<const Mesh>;

}  // namespace sw
