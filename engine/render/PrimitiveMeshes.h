#pragma once

// The built-in shapes, each centred on the origin with Y up:
//   Box       1 x 1 x 1
//   Sphere    diameter 1
//   Cylinder  diameter 1, height 2 (flat caps)
//   Cone      base diameter 1 at y = -0.5, tip at y = +0.5
//   Capsule   diameter 1, height 2 (half spheres on a cylinder of height 1)
//   Plane     1 x 1 in the XZ plane, facing +Y (seen from above only)
// Curved shapes have smooth normals; flat faces have their own vertices.

#include <string_view>

#include "engine/render/Mesh.h"

namespace sw {

struct PrimitiveMeshes {
  static Mesh Box();
  static Mesh Sphere(int segments = 16, int rings = 10);
  static Mesh Cylinder(int segments = 16);
  static Mesh Cone(int segments = 16);
  static Mesh Capsule(int segments = 16, int rings = 10);
  static Mesh Plane();
  /// The shape named "Box", "Sphere", "Cylinder", "Cone", "Capsule" or "Plane";
  /// false for any other name.
  static bool Build(std::string_view name, Mesh& out);
};

}  // namespace sw
