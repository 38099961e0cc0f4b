#pragma once

// The built-in shapes, each centred on the origin with Y up:
//   Box       1 x 1 x 1
//   Sphere    diameter 1
//   Cylinder  diameter 1, height 2 (flat caps)
//   Cone      base diameter 1 at y = -0.5, tip at y = +0.5
//   Capsule   diameter 1, height 2 (half spheres on a cylinder of height 1)
//   Plane     1 x 1 in the XZ plane, facing +Y (seen from above only)
// Curved shapes have smooth normals; flat faces have their own vertices.
// The default detail is low-poly: things seen from above on a phone's screen
// are a few dozen pixels across, where more triangles show nothing but cost
// vertex and raster work. Segment counts stay multiples of four, so a shape's
// outline reaches its documented size along both X and Z; a finer shape is
// registered under its own name with RenderAssets::AddMesh.
// The curved shapes built by name come with coarser stand-ins (Mesh::coarser)
// of 6 segments while their round cross-section is below 30 pixels across on
// the screen, and 4 below 14.

#include <string_view>

#include "engine/render/Mesh.h"

namespace sw {

struct PrimitiveMeshes {
  /// Where the named curved shapes switch to 6 and to 4 segments around:
  /// the width of their round cross-section on the screen in pixels.
  static constexpr float kSixSegmentsBelow = 30;
  static constexpr float kFourSegmentsBelow = 14;

  static Mesh Box();
  /// `segments` around (at least 3), `rings` bands from pole to pole (at least 2).
  static Mesh Sphere(int segments = 8, int rings = 4);
  static Mesh Cylinder(int segments = 8);
  static Mesh Cone(int segments = 8);
  /// `rings` counts the bands of both end caps together (at least 2, rounded up to even).
  static Mesh Capsule(int segments = 8, int rings = 2);
  static Mesh Plane();
  /// Whether `name` is one of the shapes Build makes.
  static bool Has(std::string_view name);
  /// The shape named "Box", "Sphere", "Cylinder", "Cone", "Capsule" or "Plane"
  /// at the default detail, the curved ones with their coarser stand-ins;
  /// false for any other name.
  static bool Build(std::string_view name, Mesh& out);
};

}  // namespace sw
