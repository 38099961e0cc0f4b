#include "engine/render/MergedMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/math/Mat4.h"
#include "engine/math/MathHelpers.h"
#include "engine/render/Mesh.h"
#include "engine/render/PrimitiveMeshes.h"
#include "engine/render/RenderFrame.h"

namespace sw {
namespace {

MeshInstance InstanceOf(const Mat4& model, Color color) {
  MeshInstance instance{};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 4; ++col) instance.model[row * 4 + col] = model(row, col);
  instance.color[0] = color.r;
  instance.color[1] = color.g;
  instance.color[2] = color.b;
  instance.color[3] = color.a;
  return instance;
}

Vec3 Position(const MergedVertex& v) {
  return {v.position[0], v.position[1], v.position[2]};
}

Vec3 Normal(const MergedVertex& v) {
  return {v.normal[0], v.normal[1], v.normal[2]};
}

// Each copy lands where the matrix puts the mesh, with the normals a surface
// under that matrix has: rotated, divided by the scale (the inverse
// transpose of a TRS matrix), pointing out of the shape even when mirrored.
TEST(MergedMeshTest, CopiesMatchTheirInstancesMatrixAndColour) {
  Mesh sphere = PrimitiveMeshes::Sphere();
  // Painted vertices multiply the instance's colour.
  for (size_t v = 0; v < sphere.vertices.size(); v += 3)
    sphere.vertices[v].color = {0.5f, 1, 0.25f, 1};
  struct Case {
    Vec3 position;
    Vec3 euler;
    Vec3 scale;
  };
  const Case cases[] = {
      {{1, 2, 3}, {0, 0, 0}, {1, 1, 1}},
      {{-4, 0.5f, 7}, {30, 70, -20}, {0.3f, 2.5f, 1}},  // rotated, squashed
      {{0, -3, 2}, {10, 200, 45}, {-1, 0.5f, 2}},       // mirrored
  };
  std::vector<MeshInstance> instances;
  std::vector<Mat4> models;
  for (size_t i = 0; i < std::size(cases); ++i) {
    models.push_back(Mat4::TRS(cases[i].position, eulerRotation(cases[i].euler), cases[i].scale));
    instances.push_back(
        InstanceOf(models.back(), Color{0.1f * static_cast<float>(i), 0.5f, 1, 0.75f}));
  }
  std::vector<MergedVertex> out(instances.size() * sphere.vertices.size());
  ExpandInstances(sphere, instances.data(), instances.size(), out.data());

  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    const Quat rotation = eulerRotation(cases[i].euler);
    const Vec3 s = cases[i].scale;
    for (size_t v = 0; v < sphere.vertices.size(); ++v) {
      const MergedVertex& o = out[i * sphere.vertices.size() + v];
      const Vec3 p = models[i].MultiplyPoint3x4(sphere.vertices[v].position);
      EXPECT_LT(Distance(Position(o), p), 1e-4f);
      const Vec3 n = sphere.vertices[v].normal;
      const Vec3 expected = (rotation * Vec3{n.x / s.x, n.y / s.y, n.z / s.z}).Normalized();
      EXPECT_LT(Distance(Normal(o).Normalized(), expected), 1e-4f);
      // Outwards: away from the copy's centre, as on the sphere itself.
      EXPECT_GT(Dot(Normal(o), p - cases[i].position), 0);
      const Color& vc = sphere.vertices[v].color;
      const float paint[4] = {vc.r, vc.g, vc.b, vc.a};
      for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(o.color[k], instances[i].color[k] * paint[k]);
    }
  }
}

// A scale of zero flattens the copy; its normals must stay finite, so the
// shader's guarded normalisation gives it a colour instead of NaN.
TEST(MergedMeshTest, AFlattenedCopyHasFiniteNormals) {
  const Mesh box = PrimitiveMeshes::Box();
  const MeshInstance instance = InstanceOf(Mat4::TRS({1, 1, 1}, Quat{}, {0, 0, 2}), Color::White());
  std::vector<MergedVertex> out(box.vertices.size());
  ExpandInstances(box, &instance, 1, out.data());
  for (const MergedVertex& o : out)
    for (float c : o.normal) EXPECT_TRUE(std::isfinite(c));
  EXPECT_NEAR(out[0].position[0], 1, 1e-6f);
}

// Only triangles facing the eye are kept, each pointing at its own copy's
// vertices: a unit box seen head-on shows its near face, and a second copy off
// to the side shows its near face and the side turned to the eye.
TEST(MergedMeshTest, OnlyTrianglesFacingTheEyeAreKeptPerCopy) {
  const Mesh box = PrimitiveMeshes::Box();
  const MeshInstance instances[2] = {InstanceOf(Mat4::Translation({0, 0, 0}), Color::White()),
                                     InstanceOf(Mat4::Translation({5, 0, 0}), Color::White())};
  std::vector<MergedVertex> vertices(2 * box.vertices.size());
  ExpandInstances(box, instances, 2, vertices.data());
  std::vector<uint32_t> indices(2 * box.indices.size());
  const size_t n = FrontFacingIndices(box, vertices.data(), 2, {0, 0, -10}, indices.data());
  ASSERT_EQ(n, 6u * 3);
  const size_t stride = box.vertices.size();
  for (size_t i = 0; i < n; ++i) {
    const bool second = i >= 6;  // copies stay in instance order
    ASSERT_EQ(indices[i] >= stride, second) << i;
    const Vec3 p = Position(vertices[indices[i]]);
    if (second) {
      EXPECT_TRUE(p.z == -0.5f || p.x == 4.5f) << i;
    } else {
      EXPECT_FLOAT_EQ(p.z, -0.5f) << i;
    }
  }
  // Each kept triangle is one the box's own triangles, not a reordering.
  for (size_t t = 0; t < n; t += 3) {
    const uint32_t base = indices[t] >= stride ? static_cast<uint32_t>(stride) : 0;
    bool found = false;
    for (size_t u = 0; u < box.indices.size(); u += 3)
      found |= box.indices[u] + base == indices[t] && box.indices[u + 1] + base == indices[t + 1] &&
               box.indices[u + 2] + base == indices[t + 2];
    EXPECT_TRUE(found) << t;
  }
}

}  // namespace
}  // namespace sw
