#include "engine/render/PrimitiveMeshes.h"

// Shapes are generated as bands of quads between rings of vertices with the
// intended normals; each triangle is then turned, if needed, so that it faces
// the way its vertex normals point. Generation never has to get the winding
// right by hand, and the winding rule of Mesh.h holds for every shape.

#include <algorithm>
#include <cmath>
#include <memory>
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
  Mesh Done(const char* name) {
    mesh.name = name;
    mesh.Finish();
    return std::move(mesh);
  }
};

// A sphere from its top pole down: one vertex at each pole and `segments` on
// each ring between them, shared all the way round (no seam: the shapes carry
// no texture coordinates). Rings above the equator are lifted by `stretch` and
// rings below lowered, with the equator ring doubled, which turns the sphere
// into a capsule.
void SphereRings(Builder& b, int segments, int rings, float radius, float stretch) {
  // Fewer than three segments or two bands would leave no ring between the poles.
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  const int half = rings / 2;
  const uint32_t top = b.Vertex({0, radius + stretch, 0}, {0, 1, 0});
  const uint32_t first = static_cast<uint32_t>(b.mesh.vertices.size());
  int ringCount = 0;
  for (int k = 1; k < rings; ++k)
    for (int copy = 0; copy < (stretch > 0 && k == half ? 2 : 1); ++copy) {
      const bool upper = k < half || (k == half && copy == 0);
      const float offset = upper ? stretch : -stretch;
      const float polar =
          std::numbers::pi_v<float> * static_cast<float>(k) / static_cast<float>(rings);
      for (int s = 0; s < segments; ++s) {
        const float a = kTau * static_cast<float>(s) / static_cast<float>(segments);
        const Vec3 n{std::sin(polar) * std::cos(a), std::cos(polar), std::sin(polar) * std::sin(a)};
        b.Vertex(n * radius + Vec3{0, offset, 0}, n);
      }
      ++ringCount;
    }
  const uint32_t bottom = b.Vertex({0, -radius - stretch, 0}, {0, -1, 0});
  const uint32_t n = static_cast<uint32_t>(segments);
  auto at = [&](int ring, uint32_t s) { return first + static_cast<uint32_t>(ring) * n + s % n; };
  for (uint32_t s = 0; s < n; ++s) {
    b.Triangle(top, at(0, s), at(0, s + 1));
    for (int r = 0; r + 1 < ringCount; ++r)
      b.Quad(at(r, s), at(r, s + 1), at(r + 1, s + 1), at(r + 1, s));
    b.Triangle(bottom, at(ringCount - 1, s), at(ringCount - 1, s + 1));
  }
}

// Gives a curved shape its coarser stand-ins: `make(segments)` builds it
// with 6 and then 4 segments around. Each level starts where the outline
// would be about 2 pixels short of a circle's at most (a polygon of n sides
// falls short by r (1 - cos(pi / n))). What is round is the shape's cross
// section, 1 unit across; the renderer measures the bounding sphere, which
// for a cylinder or a capsule is twice as wide or more, so the thresholds
// are scaled by how much wider it is.
template <class Make>
void AddCoarser(Mesh& fine, Make make) {
  const float boundsPerRound = 2 * fine.boundsRadius;
  auto four = std::make_shared<Mesh>(make(4));
  auto six = std::make_shared<Mesh>(make(6));
  six->coarser = std::move(four);
  six->coarserBelowPixels = PrimitiveMeshes::kFourSegmentsBelow * boundsPerRound;
  fine.coarser = std::move(six);
  fine.coarserBelowPixels = PrimitiveMeshes::kSixSegmentsBelow * boundsPerRound;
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
  const uint32_t n = static_cast<uint32_t>(segments);
  for (float y : {1.0f, -1.0f})
    for (int s = 0; s < segments; ++s) {
      const float a = kTau * static_cast<float>(s) / static_cast<float>(segments);
      const Vec3 normal{std::cos(a), 0, std::sin(a)};
      b.Vertex({0.5f * normal.x, y, 0.5f * normal.z}, normal);
    }
  for (uint32_t s = 0; s < n; ++s)
    b.Quad(first + s, first + (s + 1) % n, first + n + (s + 1) % n, first + n + s);
  b.Disc(1, 0.5f, segments, 1);
  b.Disc(-1, 0.5f, segments, -1);
  return b.Done("Cylinder");
}

Mesh PrimitiveMeshes::Cone(int segments) {
  Builder b;
  const float radius = 0.5f, height = 1.0f;
  // The side's normal leans up by the slope: (h cos a, r, h sin a). The rim is
  // shared by neighbouring sides; each side has its own tip, whose normal is
  // the one halfway across that side.
  auto normal = [&](float a) { return Vec3{height * std::cos(a), radius, height * std::sin(a)}; };
  auto angle = [&](float s) { return kTau * s / static_cast<float>(segments); };
  const uint32_t rim = static_cast<uint32_t>(b.mesh.vertices.size());
  for (int s = 0; s < segments; ++s) {
    const float a = angle(static_cast<float>(s));
    b.Vertex({radius * std::cos(a), -0.5f, radius * std::sin(a)}, normal(a));
  }
  const uint32_t n = static_cast<uint32_t>(segments);
  for (uint32_t s = 0; s < n; ++s) {
    const uint32_t tip = b.Vertex({0, 0.5f, 0}, normal(angle(static_cast<float>(s) + 0.5f)));
    b.Triangle(tip, rim + s, rim + (s + 1) % n);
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

bool PrimitiveMeshes::Has(std::string_view name) {
  for (std::string_view shape : {"Box", "Sphere", "Cylinder", "Cone", "Capsule", "Plane"})
    if (name == shape) return true;
  return false;
}

bool PrimitiveMeshes::Build(std::string_view name, Mesh& out) {
  if (name == "Box")
    out = Box();
  else if (name == "Sphere")
    AddCoarser(out = Sphere(), [](int n) { return Sphere(n, n / 2); });
  else if (name == "Cylinder")
    AddCoarser(out = Cylinder(), [](int n) { return Cylinder(n); });
  else if (name == "Cone")
    AddCoarser(out = Cone(), [](int n) { return Cone(n); });
  else if (name == "Capsule")
    AddCoarser(out = Capsule(), [](int n) { return Capsule(n); });
  else if (name == "Plane")
    out = Plane();
  else
    return false;
  return true;
}

}  // namespace sw
