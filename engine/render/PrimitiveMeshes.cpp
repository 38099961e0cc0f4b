#include "engine/render/PrimitiveMeshes.h"

// Shapes are generated as strips of quads between rings of vertices with the
// intended normals; each triangle is then turned, if needed, so that it faces
// the way its vertex normals point. Generation never has to get the winding
// right by hand, and the winding rule of Mesh.h holds for every shape.

#include <cmath>
#include <numbers>
#include <utility>

namespace sw {
namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

struct Builder {
  Mesh mesh;

  uint32_t Vertex(Vec3 p, Vec3 n) {
    mesh.vertices.push_back({p, n.Normalized()});
    return static_cast<uint32_t>(mesh.vertices.size() - 1);
  }
  void Triangle(uint32_t a, uint32_t b, uint32_t c) {
    const auto& v = mesh.vertices;
    const Vec3 face = Cross(v[b].position - v[a].position, v[c].position - v[a].position);
    if (face.SqrLength() < 1e-14f) return;  // degenerate at a pole or a tip
    const Vec3 intended = v[a].normal + v[b].normal + v[c].normal;
    if (Dot(face, intended) < 0) std::swap(b, c);
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
  }
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
  // A flat face of four corners in order around it.
  void FlatQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
    Quad(Vertex(a, n), Vertex(b, n), Vertex(c, n), Vertex(d, n));
  }
  // A flat disc at height y facing `facing` (+1 up, -1 down): a polygon of
  // `segments` corners split into a fan from its first corner, two triangles
  // fewer than a fan from the centre and with one vertex fewer.
  void Disc(float y, float radius, int segments, float facing) {
    const Vec3 n{0, facing, 0};
    const uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
    for (int i = 0; i < segments; ++i) {
      const float a = kTau * static_cast<float>(i) / static_cast<float>(segments);
      Vertex({radius * std::cos(a), y, radius * std::sin(a)}, n);
    }
    for (int i = 1; i + 1 < segments; ++i)
      Triangle(first, first + static_cast<uint32_t>(i), first + static_cast<uint32_t>(i) + 1);
  }
  // Quads between consecutive rings of `columns + 1` vertices each, starting at `first`.
  void Grid(uint32_t first, int rows, int columns) {
    const uint32_t stride = static_cast<uint32_t>(columns) + 1;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) {
        const uint32_t a = first + static_cast<uint32_t>(r) * stride + static_cast<uint32_t>(c);
        Quad(a, a + 1, a + stride + 1, a + stride);
      }
  }
  Mesh Done(const char* name) {
    mesh.name = name;
    mesh.Finish();
    return std::move(mesh);
  }
};

// A sphere's rings from the top pole down; rows above the equator are lifted by
// `stretch` and rows below lowered, which turns it into a capsule.
void SphereRings(Builder& b, int segments, int rings, float radius, float stretch) {
  const uint32_t first = static_cast<uint32_t>(b.mesh.vertices.size());
  const int half = rings / 2;
  for (int r = 0; r <= rings + (stretch > 0 ? 1 : 0); ++r) {
    // With a stretch the equator ring appears twice: once for each half.
    const int ring = stretch > 0 && r > half ? r - 1 : r;
    const float offset = stretch > 0 ? (r <= half ? stretch : -stretch) : 0;
    const float polar =
        std::numbers::pi_v<float> * static_cast<float>(ring) / static_cast<float>(rings);
    for (int s = 0; s <= segments; ++s) {
      const float a = kTau * static_cast<float>(s) / static_cast<float>(segments);
      const Vec3 n{std::sin(polar) * std::cos(a), std::cos(polar), std::sin(polar) * std::sin(a)};
      b.Vertex(n * radius + Vec3{0, offset, 0}, n);
    }
  }
  b.Grid(first, rings + (stretch > 0 ? 1 : 0), segments);
}

}  // namespace

Mesh PrimitiveMeshes::Box() {
  Builder b;
  const float h = 0.5f;
  for (int axis = 0; axis < 3; ++axis)
    for (float sign : {-1.0f, 1.0f}) {
      auto point = [&](float u, float v) {
        float p[3];
        p[axis] = sign * h;
        p[(axis + 1) % 3] = u;
        p[(axis + 2) % 3] = v;
        return Vec3{p[0], p[1], p[2]};
      };
      float n[3] = {0, 0, 0};
      n[axis] = sign;
      b.FlatQuad(point(-h, -h), point(h, -h), point(h, h), point(-h, h), {n[0], n[1], n[2]});
    }
  return b.Done("Box");
}

Mesh PrimitiveMeshes::Sphere(int segments, int rings) {
  Builder b;
  SphereRings(b, segments, rings, 0.5f, 0);
  return b.Done("Sphere");
}

Mesh PrimitiveMeshes::Cylinder(int segments) {
  Builder b;
  const uint32_t first = static_cast<uint32_t>(b.mesh.vertices.size());
  for (float y : {1.0f, -1.0f})
    for (int s = 0; s <= segments; ++s) {
      const float a = kTau * static_cast<float>(s) / static_cast<float>(segments);
      const Vec3 n{std::cos(a), 0, std::sin(a)};
      b.Vertex({0.5f * n.x, y, 0.5f * n.z}, n);
    }
  b.Grid(first, 1, segments);
  b.Disc(1, 0.5f, segments, 1);
  b.Disc(-1, 0.5f, segments, -1);
  return b.Done("Cylinder");
}

Mesh PrimitiveMeshes::Cone(int segments) {
  Builder b;
  const float radius = 0.5f, height = 1.0f;
  for (int s = 0; s < segments; ++s) {
    const float a0 = kTau * static_cast<float>(s) / static_cast<float>(segments);
    const float a1 = kTau * static_cast<float>(s + 1) / static_cast<float>(segments);
    const float am = (a0 + a1) * 0.5f;
    // The side's normal leans up by the slope: (h cos a, r, h sin a).
    auto normal = [&](float a) { return Vec3{height * std::cos(a), radius, height * std::sin(a)}; };
    const uint32_t tip = b.Vertex({0, 0.5f, 0}, normal(am));
    const uint32_t p0 = b.Vertex({radius * std::cos(a0), -0.5f, radius * std::sin(a0)}, normal(a0));
    const uint32_t p1 = b.Vertex({radius * std::cos(a1), -0.5f, radius * std::sin(a1)}, normal(a1));
    b.Triangle(tip, p0, p1);
  }
  b.Disc(-0.5f, radius, segments, -1);
  return b.Done("Cone");
}

Mesh PrimitiveMeshes::Capsule(int segments, int rings) {
  Builder b;
  SphereRings(b, segments, rings + rings % 2, 0.5f, 0.5f);
  return b.Done("Capsule");
}

Mesh PrimitiveMeshes::Plane() {
  Builder b;
  const float h = 0.5f;
  b.FlatQuad({-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}, {0, 1, 0});
  return b.Done("Plane");
}

bool PrimitiveMeshes::Build(std::string_view name, Mesh& out) {
  if (name == "Box")
    out = Box();
  else if (name == "Sphere")
    out = Sphere();
  else if (name == "Cylinder")
    out = Cylinder();
  else if (name == "Cone")
    out = Cone();
  else if (name == "Capsule")
    out = Capsule();
  else if (name == "Plane")
    out = Plane();
  else
    return false;
  return true;
}

}  // namespace sw
