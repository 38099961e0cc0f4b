#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Services.h"
#include "engine/core/World.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderAssets.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/FilledImage.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Slider.h"
#include "engine/widgets/TextLabel.h"
#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetGroup.h"
#include "tests/support/WorldFixture.h"

namespace sw {
namespace {

class RendererTest : public ::testing::Test {
 protected:
  RendererTest() {
    test::QuietLog(world);
    HeadlessPlatform::Install(world);
    particles = std::make_shared<ParticleSystem>(world);
    world.GetServices().Set<ParticleBackend>(particles);
    world.GetServices().Set<ParticleSystem>(particles);
    world.CreateScene("Test");
    Entity& c = world.CreateEntity("Camera");
    c.SetPosition({0, 0, -10});
    camera = c.AddComponent<Camera>();
  }

  MeshRenderer& Add(const char* mesh, Vec3 at, std::shared_ptr<Material> material = nullptr,
                    Color color = Color::White()) {
    Entity& e = world.CreateEntity(mesh);
    e.SetPosition(at);
    auto* r = e.AddComponent<MeshRenderer>();
    r->meshName = mesh;
    r->material = std::move(material);
    r->color = color;
    return *r;
  }

  const RenderFrame& Build() {
    renderer.BuildFrame();
    return renderer.Frame();
  }

  World world;
  std::shared_ptr<ParticleSystem> particles;
  Camera* camera = nullptr;
  NullRenderBackend backend;
  Renderer renderer{world, backend};
};

TEST_F(RendererTest, DrawCallsGrowWithMeshMaterialPairsNotWithEntities) {
  auto red = std::make_shared<Material>("Red", Color::Red());
  auto blue = std::make_shared<Material>("Blue", Color::Blue());
  for (int i = 0; i < 200; ++i) {
    // Depths in scrambled order, so the near-to-far order inside a batch is the renderer's doing.
    const Vec3 at{static_cast<float>(i % 20) - 10, static_cast<float>(i / 20) - 5,
                  20 + static_cast<float>((i * 7) % 13)};
    MeshRenderer& r = Add(i % 2 ? "Box" : "Sphere", at, i % 4 < 2 ? red : blue, Color{1, 1, 1, 1});
    // Spheres this size stay at full detail at these depths: one mesh, one batch per material.
    if (i % 2 == 0) r.GetEntity().SetLocalScale({2, 2, 2});
  }
  const RenderFrame& f = Build();
  EXPECT_EQ(f.instances.size(), 200u);
  ASSERT_EQ(f.batches.size(), 4u);  // {Box, Sphere} x {Red, Blue}
  uint32_t next = 0;
  for (const MeshBatch& b : f.batches) {
    EXPECT_EQ(b.firstInstance, next) << "batches cover the instances in order";
    EXPECT_EQ(b.instanceCount, 50u);
    for (uint32_t i = b.firstInstance + 1; i < b.firstInstance + b.instanceCount; ++i)
      ASSERT_LE(f.instances[i - 1].model[11], f.instances[i].model[11]) << "opaque: near to far";
    next += b.instanceCount;
  }
  EXPECT_EQ(f.DrawCalls(), 4);
  // Tints vary per instance without splitting a batch.
  Add("Box", {0, 0, 5}, red, Color{0.2f, 0.3f, 0.4f, 1});
  EXPECT_EQ(Build().batches.size(), 4u);
}

TEST_F(RendererTest, CullsWhatTheCameraCannotSeeAndDrawsTransparentBackToFront) {
  Add("Box", {0, 0, 5});
  Add("Box", {0, 0, -20});   // behind the camera
  Add("Box", {500, 0, 20});  // far off to the side
  Add("Sphere", {0, 0, 10}, nullptr, Color{1, 1, 1, 0.5f});
  Add("Sphere", {0, 0, 30}, nullptr, Color{1, 1, 1, 0.5f});
  Add("Box", {1, 0, 20}, nullptr, Color{1, 1, 1, 0.5f});
  renderer.levelsOfDetail = false;  // both spheres one mesh
  const RenderFrame& f = Build();
  ASSERT_EQ(f.batches.size(), 3u);
  EXPECT_FALSE(f.batches[0].transparent);
  EXPECT_EQ(f.batches[0].instanceCount, 1u);
  // Transparent ones: one batch per mesh, the spheres' first since their far
  // one is the farthest, far to near inside it; then the box.
  ASSERT_TRUE(f.batches[1].transparent && f.batches[2].transparent);
  ASSERT_EQ(f.batches[1].instanceCount, 2u);
  EXPECT_EQ(f.instances[f.batches[1].firstInstance].model[11], 30);
  EXPECT_EQ(f.instances[f.batches[1].firstInstance + 1].model[11], 10);
  EXPECT_EQ(f.instances[f.batches[2].firstInstance].model[11], 20);
}

// Thousands of half-transparent effects of a few kinds cost a draw call per
// kind: each kind's instances far to near, the kinds in the order of their
// farthest instance, and the same frame from the same scene every time.
TEST_F(RendererTest, TransparentMeshesBatchByKindInDepthOrder) {
  // Additive glows count as transparent even when opaque in colour.
  auto glow = std::make_shared<Material>("Glow", Color{1, 0.8f, 0.3f, 1}, true);
  glow->additive = true;
  const char* kinds[] = {"Box", "Sphere", "Cone"};
  for (int i = 0; i < 2000; ++i) {
    const Vec3 at{0.4f * static_cast<float>(i % 20 - 10),
                  0.4f * static_cast<float>((i / 20) % 10 - 5),
                  15 + static_cast<float>((i * 37) % 61)};
    Add(kinds[i % 3], at, i % 3 == 2 ? glow : nullptr,
        i % 3 == 2 ? Color::White() : Color{0.5f, 1, 1, 0.5f});
  }
  renderer.levelsOfDetail = false;                         // one mesh per kind
  Add("Box", {0, 0, 100}, nullptr, Color{1, 1, 1, 0.5f});  // the farthest: boxes draw first
  const RenderFrame& f = Build();
  ASSERT_EQ(f.instances.size(), 2001u);
  ASSERT_EQ(f.batches.size(), 3u);
  EXPECT_EQ(f.DrawCalls(), 3);
  EXPECT_EQ(f.batches[0].mesh->name, "Box");
  float lastFar = 1e9f;
  for (const MeshBatch& b : f.batches) {
    EXPECT_TRUE(b.transparent);
    const float far = f.instances[b.firstInstance].model[11];
    EXPECT_LE(far, lastFar) << "batches in the order of their farthest instance";
    lastFar = far;
    for (uint32_t i = b.firstInstance + 1; i < b.firstInstance + b.instanceCount; ++i)
      ASSERT_GE(f.instances[i - 1].model[11], f.instances[i].model[11]) << "far to near";
  }
  std::vector<float> first;
  for (const MeshInstance& m : f.instances) first.insert(first.end(), m.model, m.model + 12);
  const RenderFrame& again = Build();
  std::vector<float> second;
  for (const MeshInstance& m : again.instances) second.insert(second.end(), m.model, m.model + 12);
  EXPECT_EQ(first, second);
}

TEST_F(RendererTest, InstanceMatricesPlaceScaleAndTurn) {
  MeshRenderer& r = Add("Box", {1, 2, 3});
  r.GetEntity().SetLocalScale({2, 4, 1});
  r.GetEntity().SetRotation(Quat::AngleAxis(90, {0, 1, 0}));
  const MeshInstance& m = Build().instances.at(0);
  EXPECT_FLOAT_EQ(m.model[3], 1);
  EXPECT_FLOAT_EQ(m.model[7], 2);
  EXPECT_FLOAT_EQ(m.model[11], 3);
  // Local +X (scaled by 2) turns to world -Z under 90 degrees about Y.
  EXPECT_NEAR(m.model[8], -2, 1e-5f);
}

TEST_F(RendererTest, ShapesSmallOnTheScreenDrawTheirCoarserStandIns) {
  // The headless screen is 540 x 960 with a 60 degree view: a unit sphere is
  // 960 / (2 tan 30) / depth = 831 / depth pixels across.
  const Mesh& full = *RenderAssets::Of(world).GetMesh("Sphere");
  ASSERT_TRUE(full.coarser && full.coarser->coarser);
  const Mesh* six = full.coarser.get();
  const Mesh* four = six->coarser.get();
  struct Case {
    float depth;
    const Mesh* expected;
  } cases[] = {{20, &full},     // 41.6 px
               {40, six},       // 20.8 px
               {80, four},      // 10.4 px
               {0.3f, &full}};  // reaching into the near plane
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    MeshRenderer& r = Add("Sphere", {0, 0, -10 + c.depth});
    const RenderFrame& f = Build();
    ASSERT_EQ(f.batches.size(), 1u);
    EXPECT_EQ(f.batches[0].mesh, c.expected);
    world.DestroyImmediate(r.GetEntity());
  }
  EXPECT_LT(four->TriangleCount(), six->TriangleCount());
  EXPECT_LT(six->TriangleCount(), full.TriangleCount());
  // Scale counts: twice the size at the same depth is full detail again.
  MeshRenderer& big = Add("Sphere", {0, 0, 30});
  big.GetEntity().SetLocalScale({2, 2, 2});
  EXPECT_EQ(Build().batches.at(0).mesh, &full);
  world.DestroyImmediate(big.GetEntity());
  // A box has nothing coarser to give.
  Add("Box", {0, 0, 500});
  EXPECT_EQ(Build().batches.at(0).mesh, RenderAssets::Of(world).GetMesh("Box").get());
}

TEST_F(RendererTest, AnUnknownMeshIsLoggedOnceAndSkipped) {
  Add("NoSuchShape.obj", {0, 0, 5});
  Add("Box", {0, 0, 5});
  Build();
  const RenderFrame& f = Build();
  EXPECT_EQ(f.instances.size(), 1u);
  int errors = 0;
  for (const auto& line : world.GetLog().Captured())
    errors += line.find("Error in MeshRenderer.ResolveMesh on 'NoSuchShape.obj'") == 0;
  EXPECT_EQ(errors, 1);
}

class RendererParticleTest : public RendererTest {
 protected:
  ParticleEffect& Effect() {
    Entity& e = world.CreateEntity("Effect");
    e.SetPosition({0, 0, 5});
    auto* fx = e.AddComponent<ParticleEffect>();
    fx->Stop();
    fx->emissionRate = 100;
    fx->startLifetime = 0.5f;
    fx->startSpeed = 2;
    fx->startSize = 0.4f;
    fx->looping = false;
    fx->duration = 1;
    fx->startColor = Color{1, 0, 0, 1};
    fx->endColor = Color{0, 0, 1, 0};
    return *fx;
  }
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) {
      world.Tick(0.01f);
      particles->Update(world.Time().deltaTime);
    }
  }
};

TEST_F(RendererParticleTest, EmitsAtItsRateLivesItsLifetimeAndFadesOut) {
  ParticleEffect& fx = Effect();
  fx.burstCount = 7;
  fx.Play();
  EXPECT_EQ(particles->ParticleCount(), 7u) << "the burst comes at once";
  Step(30);  // 0.3 s: 7 + 30 emitted, none old enough to die
  EXPECT_EQ(particles->ParticleCount(), 37u);
  Step(30);  // 0.6 s: the burst and the first 0.1 s are gone
  EXPECT_NEAR(static_cast<double>(particles->ParticleCount()), 50.0, 1.0);
  Step(95);  // 1.55 s: the cycle ended at 1 s and its last particles died by 1.5 s
  EXPECT_EQ(particles->ParticleCount(), 0u);
  EXPECT_FALSE(fx.IsPlaying());
}

TEST_F(RendererParticleTest, QuadsFaceTheCameraAndTakeTheColourOfTheirAge) {
  ParticleEffect& fx = Effect();
  fx.startSpeed = 0;
  fx.emissionRate = 0;
  fx.burstCount = 1;
  fx.Play();
  Step(25);  // half of its 0.5 s life
  const RenderFrame& f = Build();
  ASSERT_EQ(f.ParticleQuadCount(), 1u);
  const ParticleVertex* q = f.particleVertices.data();
  // The camera looks along +Z: the quad lies in a plane of constant z, 0.4 across.
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(q[i].position.z, 5, 1e-5f);
  EXPECT_NEAR(q[2].position.x - q[0].position.x, 0.4f, 1e-5f);
  EXPECT_NEAR(q[2].position.y - q[0].position.y, 0.4f, 1e-5f);
  EXPECT_NEAR(q[0].color.r, 0.5f, 0.03f);
  EXPECT_NEAR(q[0].color.b, 0.5f, 0.03f);
  EXPECT_NEAR(q[0].color.a, 0.5f, 0.03f);
  EXPECT_EQ(f.DrawCalls(), 1);
}

// Sizes grow (or shrink) linearly to endSize over a life; drag slows a
// burst so it settles instead of flying on at its start speed.
TEST_F(RendererParticleTest, SizesFollowTheirAgeAndDragSlowsTheFlight) {
  struct Case {
    float endSize, drag;
    float width;     // quad width at half its life
    float distance;  // distance flown in that time
  } cases[] = {
      {1, 0, 0.4f, 0.5f},   // 2 units/s for 0.25 s
      {3, 0, 0.8f, 0.5f},   // halfway from 1x to 3x
      {0, 0, 0.2f, 0.5f},   // shrinking away
      {1, 4, 0.4f, 0.32f},  // losing 4 % of its speed per 0.01 s frame
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.endSize * 10 + c.drag);
    ParticleEffect& fx = Effect();
    fx.emissionRate = 0;
    fx.burstCount = 1;
    fx.coneAngle = 0;  // straight along +Z, away from the camera
    fx.endSize = c.endSize;
    fx.drag = c.drag;
    fx.Play();
    Step(25);
    const RenderFrame& f = Build();
    ASSERT_EQ(f.ParticleQuadCount(), 1u);
    const ParticleVertex* q = f.particleVertices.data();
    EXPECT_NEAR(q[2].position.x - q[0].position.x, c.width, 1e-3f);
    EXPECT_NEAR(q[0].position.z - 5, c.distance, 0.02f);
    world.DestroyImmediate(fx.GetEntity());
  }
}

TEST_F(RendererParticleTest, StopEndsEmissionButLiveParticlesRunOut) {
  ParticleEffect& fx = Effect();
  fx.looping = true;
  fx.Play();
  Step(20);
  const size_t alive = particles->ParticleCount();
  ASSERT_GT(alive, 10u);
  fx.Stop();
  Step(1);
  EXPECT_LE(particles->ParticleCount(), alive);
  EXPECT_GT(particles->ParticleCount(), 0u);
  Step(60);
  EXPECT_EQ(particles->ParticleCount(), 0u);
  world.DestroyImmediate(fx.GetEntity());
  EXPECT_TRUE(particles->Effects().empty()) << "a destroyed effect's state is released";
}

class RendererWidgetTest : public RendererTest {
 protected:
  RendererWidgetTest() {
    canvas = &world.CreateEntity("Canvas");
    canvas->AddComponent<Canvas>();
  }

  template <class G>
  G& Graphic(const char* name, Rect rect, Entity* parent = nullptr) {
    Entity& e = world.CreateEntity(name, parent ? parent : canvas);
    auto* g = e.AddComponent<G>();
    auto* w = e.GetComponent<Widget>();
    w->anchorMin = w->anchorMax = w->pivot = {0, 0};
    w->anchoredPosition = rect.min;
    w->size = rect.Size();
    return *g;
  }
  // Colours of the vertices in order, one per quad corner set.
  Color VertexColor(size_t i) { return renderer.Frame().uiVertices.at(i).color; }

  Entity* canvas = nullptr;
};

// The debug overlay stays below the top band, where the score is drawn.
TEST_F(RendererWidgetTest, TheOverlayLeavesTheTopBandToTheScore) {
  renderer.SetOverlayText("60 fps\n12 draw calls\n500 particles");
  const RenderFrame& f = Build();
  ASSERT_FALSE(f.uiVertices.empty());
  float highest = 0;
  for (const UiVertex& v : f.uiVertices) highest = std::max(highest, v.y);
  EXPECT_LE(highest, 0.85f * static_cast<float>(f.height));
  EXPECT_GT(highest, 0.6f * static_cast<float>(f.height)) << "still near the top";
}

TEST_F(RendererWidgetTest, GroupOpacityAndControlLooksMultiplyTheColour) {
  Entity& panel = world.CreateEntity("Panel", canvas);
  panel.AddComponent<WidgetGroup>()->alpha = 0.5f;
  panel.AddComponent<Widget>()->StretchToParent();
  Entity& inner = world.CreateEntity("Inner", &panel);
  inner.AddComponent<WidgetGroup>()->alpha = 0.5f;
  Image& square = Graphic<Image>("Square", {{10, 10}, {50, 50}}, &inner);
  square.color = Color{1, 1, 1, 0.8f};
  Image& face = Graphic<Image>("Button", {{100, 10}, {200, 50}});
  auto* button = face.GetEntity().AddComponent<Button>();

  Build();
  ASSERT_EQ(renderer.Frame().uiVertices.size(), 8u);
  EXPECT_FLOAT_EQ(VertexColor(0).a, 0.8f * 0.25f);
  EXPECT_EQ(VertexColor(4), button->normalTint);

  button->interactable = false;
  Build();
  EXPECT_EQ(VertexColor(4), button->disabledTint);
  EXPECT_EQ(renderer.Frame().DrawCalls(), 1) << "solids share the font atlas";
}

TEST_F(RendererWidgetTest, FilledImagesDrawOnlyTheirFill) {
  FilledImage& bar = Graphic<FilledImage>("Bar", {{0, 0}, {200, 20}});
  bar.fillAmount = 0.25f;
  Build();
  const auto& v = renderer.Frame().uiVertices;
  ASSERT_EQ(v.size(), 4u);
  EXPECT_FLOAT_EQ(v[1].x, 50);

  // Radial: the fan's area is the filled share of the rect, corners included.
  struct Case {
    float fill;
  } cases[] = {{0.1f}, {0.125f}, {0.3f}, {0.5f}, {0.8f}, {1.0f}};
  bar.fillMethod = FillMethod::Radial;
  bar.GetComponent<Widget>()->size = {100, 60};
  for (const Case& c : cases) {
    bar.fillAmount = c.fill;
    Build();
    const auto& f = renderer.Frame();
    double area = 0;
    for (size_t i = 0; i + 2 < f.uiIndices.size() + 2 && i < f.uiIndices.size(); i += 3) {
      const UiVertex &a = f.uiVertices[f.uiIndices[i]], &b = f.uiVertices[f.uiIndices[i + 1]],
                     &d = f.uiVertices[f.uiIndices[i + 2]];
      area += 0.5 * std::fabs((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y));
    }
    // Exact for fills that end at an edge's middle or a corner; others are close.
    EXPECT_NEAR(area, 6000.0 * c.fill, 6000.0 * 0.06) << "fill " << c.fill;
  }
}

TEST_F(RendererWidgetTest, TextLabelsLayOutGlyphsInsideTheirRect) {
  TextLabel& label = Graphic<TextLabel>("Label", {{100, 400}, {440, 460}});
  label.text = "Ab gy";
  label.fontSize = 40;
  Build();
  const auto& v = renderer.Frame().uiVertices;
  ASSERT_EQ(v.size(), 4u * 4) << "one quad per glyph with ink; the space has none";
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (const UiVertex& q : v) {
    minX = std::min(minX, q.x), maxX = std::max(maxX, q.x);
    minY = std::min(minY, q.y), maxY = std::max(maxY, q.y);
  }
  // Centred across the rect, and vertically within it.
  EXPECT_NEAR((minX + maxX) / 2, 270, 6);
  EXPECT_GT(minY, 400);
  EXPECT_LT(maxY, 460);
  EXPECT_GT(maxY - minY, 30) << "glyphs are about the font size tall";

  label.alignment = TextAlignment::Left;
  Build();
  float left = 1e9f;
  for (const UiVertex& q : renderer.Frame().uiVertices) left = std::min(left, q.x);
  EXPECT_NEAR(left, 100, 4);
}

TEST_F(RendererWidgetTest, ASliderDrawsTrackFillAndHandle) {
  Image& track = Graphic<Image>("Slider", {{0, 0}, {200, 20}});
  auto* slider = track.GetEntity().AddComponent<Slider>();
  slider->value = 0.5f;
  Build();
  const auto& v = renderer.Frame().uiVertices;
  ASSERT_EQ(v.size(), 12u);
  EXPECT_FLOAT_EQ(v[5].x, 100) << "the fill ends at the value";
  EXPECT_FLOAT_EQ(v[8].x, 90) << "the handle is centred on it, as wide as the track is high";
  EXPECT_EQ(v[4].color, slider->fillColor);
}

}  // namespace
}  // namespace sw
