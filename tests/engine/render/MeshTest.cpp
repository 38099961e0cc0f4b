#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "engine/core/Errors.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/ObjMeshLoader.h"
#include "engine/render/PrimitiveMeshes.h"
#include "engine/render/RenderAssets.h"

namespace sw {
namespace {

// Every triangle of a convex shape must face away from its middle (the
// winding rule of Mesh.h), and its vertex normals must agree with the face.
void ExpectOutwardFacing(const Mesh& m) {
  ASSERT_FALSE(m.indices.empty()) << m.name;
  ASSERT_EQ(m.indices.size() % 3, 0u);
  for (size_t i = 0; i < m.indices.size(); i += 3) {
    const MeshVertex& a = m.vertices.at(m.indices[i]);
    const MeshVertex& b = m.vertices.at(m.indices[i + 1]);
    const MeshVertex& c = m.vertices.at(m.indices[i + 2]);
    const Vec3 face = Cross(b.position - a.position, c.position - a.position);
    const Vec3 centroid = (a.position + b.position + c.position) / 3;
    ASSERT_GT(Dot(face, centroid - m.boundsCenter), 0) << m.name << " triangle " << i / 3;
    for (const MeshVertex* v : {&a, &b, &c}) {
      ASSERT_NEAR(v->normal.Length(), 1, 1e-4f) << m.name;
      ASSERT_GT(Dot(v->normal, face), 0) << m.name << " normal against triangle " << i / 3;
    }
  }
}

TEST(PrimitiveMeshesTest, EveryShapeFacesOutwardsWithItsDocumentedSize) {
  struct Case {
    const char* name;
    Vec3 extent;  // full size along x, y, z
  } cases[] = {{"Box", {1, 1, 1}},
               {"Sphere", {1, 1, 1}},
               {"Cylinder", {1, 2, 1}},
               {"Cone", {1, 1, 1}},
               {"Capsule", {1, 2, 1}}};
  for (const Case& c : cases) {
    Mesh m;
    ASSERT_TRUE(PrimitiveMeshes::Build(c.name, m)) << c.name;
    ExpectOutwardFacing(m);
    // Coarser stand-ins are the same shape with fewer triangles, each
    // switching in further down the screen size than the one before.
    float below = 1e9f;
    for (const Mesh *lod = m.coarser.get(), *finer = &m; lod;
         finer = lod, lod = lod->coarser.get()) {
      SCOPED_TRACE(std::string(c.name) + " stand-in of " + std::to_string(lod->TriangleCount()));
      ExpectOutwardFacing(*lod);
      EXPECT_LT(lod->TriangleCount(), finer->TriangleCount());
      EXPECT_LT(finer->coarserBelowPixels, below);
      below = finer->coarserBelowPixels;
      EXPECT_NEAR(lod->boundsRadius, m.boundsRadius, 0.05f);
      EXPECT_NE(lod->id, m.id);
    }
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const MeshVertex& v : m.vertices) {
      lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y),
            std::min(lo.z, v.position.z)};
      hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y),
            std::max(hi.z, v.position.z)};
    }
    EXPECT_NEAR(hi.x - lo.x, c.extent.x, 1e-3f) << c.name;
    EXPECT_NEAR(hi.y - lo.y, c.extent.y, 1e-3f) << c.name;
    EXPECT_NEAR(hi.z - lo.z, c.extent.z, 1e-3f) << c.name;
    EXPECT_GT(m.id, 0u);
  }
  Mesh plane;
  ASSERT_TRUE(PrimitiveMeshes::Build("Plane", plane));
  for (size_t i = 0; i < plane.indices.size(); i += 3) {
    const Vec3 a = plane.vertices[plane.indices[i]].position;
    const Vec3 face = Cross(plane.vertices[plane.indices[i + 1]].position - a,
                            plane.vertices[plane.indices[i + 2]].position - a);
    EXPECT_GT(face.y, 0) << "the plane faces up";
  }
  Mesh none;
  EXPECT_FALSE(PrimitiveMeshes::Build("box", none)) << "names are case-sensitive";
}

TEST(PrimitiveMeshesTest, EveryDetailLevelBuildsClosedOutwardShapes) {
  // Degenerate detail is raised to the least that makes a shape, never to
  // indices past the vertices. Spheres and capsules share their vertices all
  // round, so they are closed exactly when triangles = 2 x vertices - 4.
  struct Case {
    const char* what;
    Mesh mesh;
    bool closed;
  } cases[] = {{"Sphere(0, 0)", PrimitiveMeshes::Sphere(0, 0), true},
               {"Sphere(3, 2)", PrimitiveMeshes::Sphere(3, 2), true},
               {"Sphere(5, 3)", PrimitiveMeshes::Sphere(5, 3), true},
               {"Sphere(16, 10)", PrimitiveMeshes::Sphere(16, 10), true},
               {"Capsule(3, 1)", PrimitiveMeshes::Capsule(3, 1), true},
               {"Capsule(16, 10)", PrimitiveMeshes::Capsule(16, 10), true},
               {"Cylinder(3)", PrimitiveMeshes::Cylinder(3), false},
               {"Cylinder(16)", PrimitiveMeshes::Cylinder(16), false},
               {"Cone(3)", PrimitiveMeshes::Cone(3), false},
               {"Cone(16)", PrimitiveMeshes::Cone(16), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectOutwardFacing(c.mesh);
    if (c.closed) {
      EXPECT_EQ(c.mesh.TriangleCount(), 2 * c.mesh.vertices.size() - 4);
    }
  }
}

TEST(ObjMeshLoaderTest, MirrorsIntoTheEnginesSpaceAndKeepsFacesOutward) {
  // A unit cube as an OBJ exporter writes it: right-handed, counter-clockwise
  // fronts, quads, one normal per face, with comments and ignored statements.
  const char* cube = R"(# cube
o Cube
v -0.5 -0.5  0.5
v  0.5 -0.5  0.5
v  0.5  0.5  0.5
v -0.5  0.5  0.5
v -0.5 -0.5 -0.5
v  0.5 -0.5 -0.5
v  0.5  0.5 -0.5
v -0.5  0.5 -0.5
vt 0 0
vn 0 0 1
vn 0 0 -1
vn 1 0 0
vn -1 0 0
vn 0 1 0
vn 0 -1 0
s off
f 1//1 2//1 3//1 4//1
f 6//2 5//2 8//2 7//2
f 2/1/3 6/1/3 7/1/3 3/1/3
f 5//4 1//4 4//4 8//4
f 4//5 3//5 7//5 8//5
f -8//6 -4//6 -3//6 -7//6
)";
  const Mesh m = ObjMeshLoader::Parse(cube, "cube.obj");
  EXPECT_EQ(m.TriangleCount(), 12u);
  ExpectOutwardFacing(m);
  // X is mirrored: the file's +X face normal now points to -X.
  bool sawMinusX = false;
  for (const MeshVertex& v : m.vertices)
    sawMinusX = sawMinusX || (v.normal.x < -0.99f && v.position.x < 0);
  EXPECT_TRUE(sawMinusX);

  // Without normals each face gets its flat normal.
  const Mesh flat = ObjMeshLoader::Parse("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", "tri.obj");
  ASSERT_EQ(flat.vertices.size(), 3u);
  // The vertex normal is the face's own: along Z, on the side the triangle faces.
  const Vec3 n = flat.vertices[0].normal;
  EXPECT_NEAR(std::fabs(n.z), 1, 1e-5f);
  const Vec3 face =
      Cross(flat.vertices[flat.indices[1]].position - flat.vertices[flat.indices[0]].position,
            flat.vertices[flat.indices[2]].position - flat.vertices[flat.indices[0]].position);
  EXPECT_GT(Dot(face, n), 0);
}

TEST(ObjMeshLoaderTest, VertexColoursFollowTheirPositionsAndDefaultToWhite) {
  // Two faces share the coloured corner 1; corner 4 has no colour.
  const Mesh m = ObjMeshLoader::Parse(
      "v 0 0 0 1 0 0.5\nv 1 0 0 0 1 0\nv 0 1 0 0 0 1\nv 1 1 0\nf 1 2 3\nf 1 3 4\n", "c.obj");
  ASSERT_EQ(m.vertices.size(), 6u);
  auto colorAt = [&](Vec3 p) {
    for (const MeshVertex& v : m.vertices)
      if (Distance(v.position, p) < 1e-6f) return v.color;
    ADD_FAILURE() << "no vertex at " << p.x << "," << p.y;
    return Color{};
  };
  const Color first = colorAt({0, 0, 0}), white = colorAt({-1, 1, 0});
  EXPECT_EQ(first.r, 1);
  EXPECT_EQ(first.g, 0);
  EXPECT_EQ(first.b, 0.5f);
  EXPECT_EQ(first.a, 1);
  EXPECT_EQ(colorAt({0, 1, 0}).b, 1);
  EXPECT_EQ(white.r + white.g + white.b + white.a, 4);
}

// The shipped models (but the flat ring) are unions of closed convex parts: every edge is met
// once in each direction (no holes for the background to show through), the
// enclosed volume is positive (faces outwards after the loader's mirror) and
// the size is what the game's colliders expect.
TEST(ObjMeshLoaderTest, ShippedMeshesAreClosedFacingOutwardsAndSized) {
  struct Case {
    const char* name;
    float minRadius, maxRadius;
    bool flat = false;  // one-sided, seen from above: every face up instead of closed
  } cases[] = {
      {"ship", 0.9f, 1.4f},          {"dart", 0.9f, 1.4f},         {"rammer", 0.9f, 1.4f},
      {"gunship", 0.9f, 1.4f},       {"turret", 0.9f, 1.4f},       {"missileboat", 0.9f, 1.6f},
      {"carrier", 1.6f, 2.6f},       {"boss", 2.6f, 3.4f},         {"bullet_player", 0.1f, 0.25f},
      {"bullet_enemy", 0.1f, 0.25f}, {"missile", 0.2f, 0.35f},     {"coin", 0.25f, 0.45f},
      {"human", 0.3f, 0.7f},         {"ring", 0.99f, 1.01f, true}, {"beam", 0.7f, 0.75f},
  };
  RenderAssets assets(STARWARD_ASSETS_DIR);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MeshPtr mesh = assets.GetMesh(std::string("meshes/") + c.name + ".obj");
    EXPECT_EQ(assets.GetMesh(std::string("meshes/") + c.name + ".obj"), mesh)
        << "loaded once, then shared";
    auto key = [](Vec3 p) {
      return std::array<long, 3>{std::lround(p.x * 1e4f), std::lround(p.y * 1e4f),
                                 std::lround(p.z * 1e4f)};
    };
    std::map<std::pair<std::array<long, 3>, std::array<long, 3>>, int> edges;
    double volume = 0;
    float radius = 0;
    for (size_t i = 0; i < mesh->indices.size(); i += 3) {
      const Vec3 p[3] = {mesh->vertices[mesh->indices[i]].position,
                         mesh->vertices[mesh->indices[i + 1]].position,
                         mesh->vertices[mesh->indices[i + 2]].position};
      volume += Dot(p[0], Cross(p[1], p[2])) / 6.0;
      if (c.flat) {
        EXPECT_GT(Cross(p[1] - p[0], p[2] - p[0]).y, 0) << "a face of a flat mesh looks up";
      }
      for (int k = 0; k < 3; ++k) {
        ++edges[{key(p[k]), key(p[(k + 1) % 3])}];
        --edges[{key(p[(k + 1) % 3]), key(p[k])}];
        radius = std::max(radius, p[k].Length());
      }
    }
    if (!c.flat) {
      for (const auto& [edge, count] : edges) ASSERT_EQ(count, 0) << "an open or doubled edge";
      EXPECT_GT(volume, 0);
    }
    EXPECT_GE(radius, c.minRadius);
    EXPECT_LE(radius, c.maxRadius);
  }
  EXPECT_THROW(assets.GetMesh("meshes/missing.obj"), EngineError);
}

TEST(ObjMeshLoaderTest, MalformedFilesNameTheFileAndLine) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"v 0 0 0\nv 1 0 0\nf 1 2 3\n", "tri.obj:3: vertex index 3 out of range (2 defined)"},
      {"v 0 0 x\n", "tri.obj:1: expected a number, got 'x'"},
      {"v 0 0 0 1 x 0\n", "tri.obj:1: expected a number, got 'x'"},
      {"v 0 0 0 1 1\n", "tri.obj:1: expected a number, got ''"},
      {"v 0 0 0\nv 1 0 0\nf 1 2\n", "tri.obj:3: a face needs at least three corners"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1//4 2 3\n",
       "tri.obj:4: normal index 4 out of range (0 defined)"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n",
       "tri.obj:4: vertex index 0 out of range (3 defined)"},
      {"# nothing\n", "tri.obj: no faces"},
  };
  for (const Case& c : cases) {
    try {
      ObjMeshLoader::Parse(c.text, "tri.obj");
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const EngineError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST(FontAtlasTest, TheWhiteCornerSurvivesPackingAndNewSizesBumpTheVersion) {
  auto atlas = FontAtlas::Load(std::string(STARWARD_ASSETS_DIR) + "/" + RenderAssets::kDefaultFont);
  const Texture& t = atlas->AtlasTexture();
  const uint32_t before = t.version;
  EXPECT_GT(atlas->MeasureWidth("Score", 24), 0);
  EXPECT_GT(t.version, before);
  const Vec2 uv = atlas->WhiteUv();
  const size_t x = static_cast<size_t>(uv.x * static_cast<float>(t.width));
  const size_t y = static_cast<size_t>(uv.y * static_cast<float>(t.height));
  EXPECT_EQ(t.pixels[y * static_cast<size_t>(t.width) + x], 255);
  // Wider at a larger size; a second request of a size bakes nothing new.
  EXPECT_NEAR(atlas->MeasureWidth("Score", 48), 2 * atlas->MeasureWidth("Score", 24), 3);
  const size_t sizes = atlas->BakedSizeCount();
  atlas->MeasureWidth("Other text", 48);
  EXPECT_EQ(atlas->BakedSizeCount(), sizes);
  EXPECT_THROW(FontAtlas(std::vector<uint8_t>{1, 2, 3}), EngineError);
}

// A tall phone at 2x asks for title text far larger than a full glyph set
// fits in the atlas; the first size asked may be that one.
TEST(FontAtlasTest, TextLargerThanTheAtlasHoldsScalesABakedSize) {
  auto atlas = FontAtlas::Load(std::string(STARWARD_ASSETS_DIR) + "/" + RenderAssets::kDefaultFont);
  const float big = atlas->MeasureWidth("STARWARD", 160);
  EXPECT_NEAR(big, 4 * atlas->MeasureWidth("STARWARD", 40), 8);
  EXPECT_GT(atlas->MeasureWidth("STARWARD", 256), big);
}

}  // namespace
}  // namespace sw
