#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Services.h"
#include "engine/core/World.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/platform/headless/RecordingHaptics.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetSystem.h"
#include "game/fx/BlastRing.h"
#include "game/fx/BulletTimeCue.h"
#include "game/fx/CameraShake.h"
#include "game/fx/GlowPulse.h"
#include "game/fx/HitFlash.h"
#include "game/fx/SceneryLoop.h"
#include "game/fx/ShakeCamera.h"
#include "game/fx/Starfield.h"
#include "game/fx/VibrateOnHit.h"
#include "game/level/HealthSystem.h"
#include "game/player/CameraScript.h"
#include "game/player/MegaBomb.h"
#include "game/progress/Settings.h"
#include "tests/game/level/LevelTestFixture.h"
#include "tests/support/WorldFixture.h"

namespace starward::test {
namespace {

using sw::Color;
using sw::Entity;
using sw::MeshRenderer;
using sw::Vec3;

bool Same(Color a, Color b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

using HitFlashTest = LevelTest;

// A struck enemy shows white on its own renderer and its children's for the
// flash, keeps its alpha, then gets its colours back; a health rise (the
// pool's reset) does not flash.
TEST_F(HitFlashTest, AHitPaintsEveryRendererThenGivesTheColoursBack) {
  Entity& enemy = Enemy("Enemy", {0, 0, 0}, 10);
  const Color hull{0.8f, 0.1f, 0.1f, 1}, glass{0.2f, 0.6f, 1, 0.5f};
  auto* own = enemy.AddComponent<MeshRenderer>();
  own->color = hull;
  // Made before the cockpit: the renderers are those there at start, not at creation.
  auto* flash = enemy.AddComponent<HitFlash>();
  flash->duration = 0.05f;
  Entity& cockpit = world.CreateEntity("Cockpit", &enemy);
  auto* child = cockpit.AddComponent<MeshRenderer>();
  child->color = glass;
  Tick();
  EXPECT_FALSE(flash->IsFlashing());

  Bullet("1", {0.3f, 0, 0});
  Tick();
  ASSERT_TRUE(flash->IsFlashing());
  EXPECT_TRUE(Same(own->color, Color{1, 1, 1, 1}));
  EXPECT_TRUE(Same(child->color, Color{1, 1, 1, 0.5f})) << "alpha kept";
  Tick(3);  // 0.06 s
  EXPECT_FALSE(flash->IsFlashing());
  EXPECT_TRUE(Same(own->color, hull));
  EXPECT_TRUE(Same(child->color, glass));

  // Deactivated mid-flash, the colours come back at once; back at full health, no flash.
  Bullet("1", {0.3f, 0, 0});
  Tick();
  ASSERT_TRUE(flash->IsFlashing());
  enemy.SetActive(false);
  EXPECT_TRUE(Same(own->color, hull));
  enemy.SetActive(true);
  Tick();
  EXPECT_FALSE(flash->IsFlashing());
  EXPECT_TRUE(Errors().empty());
}

// A hit on a part (a boss's wing, with its own health) flashes the whole as
// well; a hit on the whole leaves its parts' own flashes alone.
TEST_F(HitFlashTest, AHitOnAPartFlashesTheWholeItBelongsTo) {
  Entity& boss = world.CreateEntity("Boss");
  const Color hullColour{0.5f, 0.2f, 0.7f, 1};
  auto* hull = boss.AddComponent<MeshRenderer>();
  hull->color = hullColour;
  auto* whole = boss.AddComponent<HitFlash>();
  whole->flashColor = {1, 0.9f, 0.9f, 1};
  Entity& wing = Enemy("Wing", {3, 0, 0}, 10);
  wing.AddComponent<MeshRenderer>()->color = {1, 0.3f, 0.7f, 1};
  auto* part = wing.AddComponent<HitFlash>();
  part->partOf = whole;
  Tick();

  Bullet("1", {3.3f, 0, 0});
  Tick();
  EXPECT_TRUE(part->IsFlashing());
  EXPECT_TRUE(whole->IsFlashing());
  EXPECT_TRUE(Same(hull->color, Color{1, 0.9f, 0.9f, 1}));
  Tick(6);
  EXPECT_FALSE(whole->IsFlashing());
  EXPECT_TRUE(Same(hull->color, hullColour));

  whole->Flash();
  EXPECT_FALSE(part->IsFlashing());
  EXPECT_TRUE(Errors().empty());
}

using VibrateOnHitTest = LevelTest;

// A drop in health buzzes the device once, only while the player has vibration on; a rise
// (back at full health) does not.
TEST_F(VibrateOnHitTest, AHitBuzzesOnlyWithVibrationOn) {
  auto* motor = dynamic_cast<sw::RecordingHaptics*>(world.GetServices().Find<sw::Haptics>());
  ASSERT_NE(motor, nullptr);
  Entity& ship = Enemy("Ship", {0, 0, 0}, 10);
  auto* buzz = ship.AddComponent<VibrateOnHit>();
  Tick();
  EXPECT_EQ(motor->Records().Size(), 0u);

  Bullet("1", {0.3f, 0, 0});
  Tick(2);
  ASSERT_EQ(motor->Records().Size(), 1u);
  EXPECT_EQ(motor->Records()[0].seconds, buzz->seconds);
  EXPECT_EQ(motor->Records()[0].strength, buzz->strength);

  Settings::Of(world).vibration = false;
  Bullet("1", {0.3f, 0, 0});
  Tick(2);
  EXPECT_EQ(motor->Records().Size(), 1u);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(VibrateOnHitTest, ADeviceWithoutAMotorIsNeverAskedToBuzz) {
  struct CountingMotor : sw::Haptics {
    bool Available() const override { return false; }
    void Vibrate(float, float) override { ++calls; }
    int calls = 0;
  };
  auto none = std::make_shared<CountingMotor>();
  world.GetServices().Set<sw::Haptics>(none);
  Entity& ship = Enemy("Ship", {0, 0, 0}, 10);
  ship.AddComponent<VibrateOnHit>();
  Tick();
  Bullet("1", {0.3f, 0, 0});
  Tick(2);
  EXPECT_EQ(none->calls, 0);
}

class CameraShakeTest : public ::testing::Test {
 protected:
  CameraShakeTest() {
    sw::test::QuietLog(world);
    world.CreateScene("Level");
    Entity& e = world.CreateEntity("Main Camera");
    e.SetLocalPosition({0, 12, 0});
    camera = e.AddComponent<sw::Camera>();
    follow = e.AddComponent<CameraScript>();
    follow->minX = -2;
    follow->maxX = 2;
    shake = e.AddComponent<CameraShake>();
    world.Tick(1.0f / 60);
  }
  // Runs `frames` frames and returns the largest offset seen in X and Y.
  Vec3 Run(int frames, std::vector<Vec3>* trace = nullptr) {
    Vec3 most;
    for (int i = 0; i < frames; ++i) {
      world.Tick(1.0f / 60);
      const Vec3 o = camera->pictureOffset;
      most = {std::max(most.x, std::fabs(o.x)), std::max(most.y, std::fabs(o.y)), 0};
      if (trace) trace->push_back(o);
    }
    return most;
  }
  sw::World world;
  sw::Camera* camera;
  CameraScript* follow;
  CameraShake* shake;
};

TEST_F(CameraShakeTest, ShakesThePictureNotTheCameraAndSettlesExactly) {
  shake->Shake(0.3f);
  std::vector<Vec3> first;
  const Vec3 most = Run(10, &first);
  EXPECT_GT(most.x, 0.05f);
  EXPECT_GT(most.y, 0.05f);
  EXPECT_LE(most.x, 0.3f);
  EXPECT_LE(most.y, 0.3f);
  EXPECT_EQ(camera->GetEntity().LocalPosition(), (Vec3{0, 12, 0})) << "the entity never moves";
  Run(30);  // past the 0.35 s shake
  EXPECT_EQ(camera->pictureOffset, Vec3{});

  // The same call gives the same offsets, frame by frame.
  shake->Shake(0.3f);
  std::vector<Vec3> second;
  Run(10, &second);
  EXPECT_EQ(first, second);
}

TEST_F(CameraShakeTest, StrengthsPileUpToTheCapAndBadOnesShakeNothing) {
  struct Case {
    float first, second, expected;
  } cases[] = {
      {0.2f, 0.1f, 0.2f},  // a weaker shake during a strong one keeps the strong one
      {0.1f, 0.4f, 0.4f},
      {0.5f, 2.0f, 0.6f},  // maxAmplitude
      {-1, std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.second);
    shake->Shake(c.first);
    shake->Shake(c.second);
    EXPECT_NEAR(shake->CurrentStrength(), c.expected, 1e-6f);
    Run(40);
    EXPECT_EQ(shake->CurrentStrength(), 0);
  }
}

TEST_F(CameraShakeTest, WithReducedShakeEveryShakeIsScaledDown) {
  Settings::Of(world).reducedShake = true;
  shake->Shake(0.5f);
  EXPECT_NEAR(shake->CurrentStrength(), 0.5f * shake->reducedScale, 1e-6f);
  const Vec3 most = Run(10);
  EXPECT_LE(std::max(most.x, most.y), 0.5f * shake->reducedScale);
  Run(30);
  Settings::Of(world).reducedShake = false;
  shake->Shake(0.5f);
  EXPECT_NEAR(shake->CurrentStrength(), 0.5f, 1e-6f);
}

TEST_F(CameraShakeTest, AtTheFollowBoundThePictureNeverLooksPastIt) {
  camera->GetEntity().SetLocalPosition({2, 12, 0});  // at maxX
  shake->Shake(0.5f);
  std::vector<Vec3> trace;
  Run(20, &trace);
  bool movedLeft = false;
  for (const Vec3& o : trace) {
    EXPECT_LE(o.x, 0);
    movedLeft = movedLeft || o.x < -0.05f;
  }
  EXPECT_TRUE(movedLeft) << "it still shakes inwards";
}

// A big explosion's copy shakes the main camera when it is set off, and only then.
TEST_F(CameraShakeTest, AnExplosionShakesTheMainCameraWhenItGoesOff) {
  Entity& boom = world.CreateEntity("Boom");
  boom.SetActive(false);
  boom.AddComponent<ShakeCamera>()->amplitude = 0.4f;
  Run(2);
  EXPECT_EQ(shake->CurrentStrength(), 0);
  boom.SetActive(true);
  EXPECT_NEAR(shake->CurrentStrength(), 0.4f, 1e-6f);
  Run(1);
  EXPECT_NE(camera->pictureOffset, Vec3{});
}

class VisualsTest : public ::testing::Test {
 protected:
  VisualsTest() {
    sw::test::QuietLog(world);
    world.CreateScene("Level");
  }
  sw::World world;
};

// Layers scroll at speeds falling by `speedFalloff`, wrap within the field,
// draw one material per layer, and the same seed lays out the same sky.
TEST_F(VisualsTest, StarfieldLayersScrollWithParallaxAndWrap) {
  auto build = [&](int seed) {
    Entity& e = world.CreateEntity("Background");
    auto* field = e.AddComponent<Starfield>();
    field->layerCount = 3;
    field->starsPerLayer = 20;
    field->seed = seed;
    return field;
  };
  Starfield* field = build(7);
  world.Tick(0.0f);
  ASSERT_EQ(field->Stars().size(), 60u);
  std::set<const sw::Material*> materials;
  std::vector<Vec3> before;
  for (const auto& s : field->Stars()) {
    materials.insert(s.Get()->GetComponent<MeshRenderer>()->material.get());
    before.push_back(s.Get()->LocalPosition());
  }
  EXPECT_EQ(materials.size(), 3u);
  world.Tick(0.1f);
  for (size_t layer = 0; layer < 3; ++layer) {
    const size_t i = layer * 20;  // first star of the layer
    const float moved = before[i].z - field->Stars()[i].Get()->LocalPosition().z;
    const float wrapped = moved < 0 ? moved + field->length : moved;
    EXPECT_NEAR(wrapped, 0.1f * field->speed * std::pow(field->speedFalloff, layer), 1e-4f);
    EXPECT_EQ(field->Stars()[i].Get()->LocalPosition().y, -field->layerSpacing * layer);
  }
  for (int i = 0; i < 200; ++i) world.Tick(0.1f);
  for (const auto& s : field->Stars()) {
    const Vec3 p = s.Get()->LocalPosition();
    ASSERT_GE(p.z, -field->length / 2);
    ASSERT_LE(p.z, field->length / 2);
    ASSERT_LE(std::fabs(p.x), field->width / 2);
  }
  Starfield* twin = build(7);
  Starfield* other = build(8);
  world.Tick(0.0f);
  EXPECT_EQ(twin->Stars()[5].Get()->LocalPosition(), before[5]);
  EXPECT_NE(other->Stars()[5].Get()->LocalPosition(), before[5]);
}

TEST_F(VisualsTest, AStarfieldOutOfBoundsFailsAtStartWithItsName) {
  struct Case {
    int layers, stars;
    float length;
  } cases[] = {{9, 10, 40}, {3, 100000000, 40}, {-1, 10, 40}, {3, 10, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stars);
    world.GetLog().ClearCaptured();
    Entity& e = world.CreateEntity("Sky");
    auto* field = e.AddComponent<Starfield>();
    field->layerCount = c.layers;
    field->starsPerLayer = c.stars;
    field->length = c.length;
    world.Tick(0.1f);
    EXPECT_TRUE(field->Stars().empty());
    bool logged = false;
    for (const std::string& line : world.GetLog().Captured())
      logged = logged || (line.find("Sky") != std::string::npos &&
                          line.find("Starfield") != std::string::npos);
    EXPECT_TRUE(logged) << "the failure names the entity and the component";
    world.DestroyImmediate(e);
  }
}

// Props start one to each share of the strip, scroll at the strip's speed,
// come back at the front with a fresh pose and a scale within bounds of their
// own, and the same seed lays out the same ground.
TEST_F(VisualsTest, SceneryPropsFillTheStripScrollAndComeBackAtTheFront) {
  auto build = [&](int seed) {
    Entity& strip = world.CreateEntity("Scenery");
    for (int i = 0; i < 8; ++i) {
      Entity& prop = world.CreateEntity("Prop", &strip);
      prop.SetLocalScale({1, 2, 3});
      prop.SetLocalPosition({0, -2.5f, 0});
    }
    auto* loop = strip.AddComponent<SceneryLoop>();
    loop->length = 16;
    loop->width = 10;
    loop->speed = 2;
    loop->seed = seed;
    return loop;
  };
  SceneryLoop* loop = build(3);
  world.Tick(0.0f);
  ASSERT_EQ(loop->Props().size(), 8u);
  std::set<int> shares;
  for (const auto& prop : loop->Props()) {
    const Vec3 p = prop.Get()->LocalPosition();
    shares.insert(static_cast<int>(std::floor((p.z + 8) / 2)));
    EXPECT_EQ(p.y, -2.5f) << "height kept";
  }
  EXPECT_EQ(shares.size(), 8u) << "one prop in each share of the strip";
  const Vec3 first = loop->Props()[0].Get()->LocalPosition();
  world.Tick(0.25f);
  const float moved = first.z - loop->Props()[0].Get()->LocalPosition().z;
  EXPECT_NEAR(moved < 0 ? moved + 16 : moved, 0.5f, 1e-4f);
  for (int i = 0; i < 100; ++i) world.Tick(0.25f);  // every prop wraps a few times
  for (const auto& prop : loop->Props()) {
    const Vec3 p = prop.Get()->LocalPosition();
    ASSERT_GE(p.z, -8.0f);
    ASSERT_LE(p.z, 8.0f);
    ASSERT_LE(std::fabs(p.x), 5.0f);
    const Vec3 s = prop.Get()->LocalScale();
    const float factor = s.x;
    EXPECT_GE(factor, loop->minScale);
    EXPECT_LE(factor, loop->maxScale);
    EXPECT_NEAR(s.y, 2 * factor, 1e-5f) << "the prop's own proportions kept";
  }
  SceneryLoop* twin = build(3);
  SceneryLoop* other = build(4);
  world.Tick(0.0f);
  EXPECT_EQ(twin->Props()[0].Get()->LocalPosition(), first);
  EXPECT_NE(other->Props()[0].Get()->LocalPosition(), first);
}

// The ring plays when its trigger effect starts, grows to its end scale
// easing out, fades, and switches its renderer off when done.
TEST_F(VisualsTest, BlastRingSweepsOutOnItsTriggerAndSwitchesOff) {
  Entity& bomb = world.CreateEntity("Bomb");
  auto* fx = bomb.AddComponent<sw::ParticleEffect>();
  fx->playOnEnable = false;
  fx->looping = false;
  fx->duration = 0.2f;
  fx->Stop();  // it played on being added
  Entity& ringEntity = world.CreateEntity("Ring", &bomb);
  auto* renderer = ringEntity.AddComponent<MeshRenderer>();
  renderer->color = {1, 0.8f, 0.4f, 0.8f};
  auto* ring = ringEntity.AddComponent<BlastRing>();
  ring->trigger = fx;
  ring->startScale = 1;
  ring->endScale = 5;
  ring->duration = 0.5f;
  world.Tick(0.1f);
  EXPECT_FALSE(renderer->Enabled());

  fx->Play();
  float lastScale = 0, lastGrowth = 1e9f, lastAlpha = 1;
  for (int i = 0; i < 4; ++i) {
    world.Tick(0.1f);
    ASSERT_TRUE(renderer->Enabled());
    const float s = ringEntity.LocalScale().x;
    EXPECT_GT(s, lastScale);
    EXPECT_LT(s - lastScale, lastGrowth) << "easing out";
    EXPECT_LT(renderer->color.a, lastAlpha);
    lastGrowth = s - lastScale;
    lastScale = s;
    lastAlpha = renderer->color.a;
  }
  world.Tick(0.2f);
  EXPECT_FALSE(renderer->Enabled());
  EXPECT_FALSE(ring->IsPlaying());
}

// A ring that follows a bomb ends its sweep at the bomb's radius as it is when
// the ring plays (an upgrade read at start), in world units under a scaled parent.
TEST_F(VisualsTest, BlastRingEndsAtTheRadiusOfItsBomb) {
  Entity& ship = world.CreateEntity("Ship");
  ship.SetLocalScale({2, 2, 2});
  Entity& bombEntity = world.CreateEntity("Bomb", &ship);
  auto* bomb = bombEntity.AddComponent<MegaBomb>();
  Entity& ringEntity = world.CreateEntity("Ring", &bombEntity);
  ringEntity.AddComponent<MeshRenderer>();
  auto* ring = ringEntity.AddComponent<BlastRing>();
  ring->reachOf = bomb;
  ring->endScale = 8;
  ring->duration = 0.5f;
  world.Tick(0.1f);  // the bomb's start fails without a stats store and keeps its scene values
  for (float radius : {6.0f, 12.4f}) {
    bomb->radius = radius;
    ring->Play();
    for (int i = 0; i < 5; ++i) world.Tick(0.099f);
    EXPECT_NEAR(ringEntity.LossyScale().x, radius, 0.01f * radius);
    world.Tick(0.1f);
    EXPECT_FALSE(ring->IsPlaying());
  }
}

// The tint fades in over its real seconds while the game is slowed and out
// when it is back at speed, switching its children off once clear; a finger on
// it is never over the user interface (which would hold the game slowed).
TEST(BulletTimeCueTest, FadesWithTheTimeScaleAndNeverTakesATouch) {
  sw::World world;
  sw::test::QuietLog(world);
  world.CreateScene("Level");
  sw::HeadlessPlatform platform = sw::HeadlessPlatform::Install(world);
  Entity& hud = world.CreateEntity("Hud");
  hud.AddComponent<sw::Canvas>();
  Entity& cueEntity = world.CreateEntity("SlowCue", &hud);
  cueEntity.AddComponent<sw::Widget>()->StretchToParent();
  auto* cue = cueEntity.AddComponent<BulletTimeCue>();
  cue->fadeIn = 0.2f;
  cue->fadeOut = 0.1f;
  Entity& wash = world.CreateEntity("Wash", &cueEntity);
  wash.AddComponent<sw::Widget>()->StretchToParent();
  wash.AddComponent<sw::Image>();  // catches touches unless its group says otherwise
  auto* group = cueEntity.GetComponent<sw::WidgetGroup>();
  auto frame = [&](float scale, float realSeconds) {
    world.Time().timeScale = scale;
    world.Tick(realSeconds);
  };

  frame(1, 0.05f);
  EXPECT_EQ(cue->Strength(), 0);
  EXPECT_FALSE(wash.ActiveSelf());
  frame(0.25f, 0.05f);
  EXPECT_NEAR(cue->Strength(), 0.25f, 1e-4f) << "real seconds, not game seconds";
  EXPECT_TRUE(wash.ActiveSelf());
  EXPECT_EQ(group->alpha, cue->Strength());
  for (int i = 0; i < 4; ++i) frame(0.25f, 0.05f);
  EXPECT_EQ(cue->Strength(), 1);
  EXPECT_EQ(platform.widgets->HitTest({270, 480}), nullptr);

  frame(1, 0.05f);
  EXPECT_NEAR(cue->Strength(), 0.5f, 1e-4f);
  frame(1, 0.05f);
  EXPECT_EQ(cue->Strength(), 0);
  EXPECT_FALSE(wash.ActiveSelf());
  EXPECT_TRUE(world.GetLog().Captured().empty());
}

// A level that begins slowed (its first frame's time scale below 1) shows the tint at full
// strength from that first frame, without a fade; one at speed shows none.
TEST(BulletTimeCueTest, ALevelThatStartsSlowedIsTintedFromItsFirstFrame) {
  for (float scale : {0.25f, 1.0f}) {
    SCOPED_TRACE(scale);
    sw::World world;
    sw::test::QuietLog(world);
    world.CreateScene("Level");
    Entity& cueEntity = world.CreateEntity("SlowCue");
    cueEntity.AddComponent<sw::Widget>();
    auto* cue = cueEntity.AddComponent<BulletTimeCue>();
    cue->fadeIn = 0.2f;
    Entity& wash = world.CreateEntity("Wash", &cueEntity);
    wash.AddComponent<sw::Widget>();
    world.Time().timeScale = scale;
    world.Tick(0.02f);
    const bool slowed = scale < 1;
    EXPECT_EQ(cue->Strength(), slowed ? 1 : 0);
    EXPECT_EQ(cueEntity.GetComponent<sw::WidgetGroup>()->alpha, slowed ? 1 : 0);
    EXPECT_EQ(wash.ActiveSelf(), slowed);
  }
}

TEST_F(VisualsTest, GlowPulseBreathesWithinItsAlphaRange) {
  Entity& e = world.CreateEntity("Shield");
  auto* r = e.AddComponent<MeshRenderer>();
  r->color = {0.3f, 0.8f, 1, 0.4f};
  auto* pulse = e.AddComponent<GlowPulse>();
  pulse->minAlpha = 0.2f;
  pulse->maxAlpha = 0.5f;
  float lo = 1, hi = 0;
  for (int i = 0; i < 60; ++i) {
    world.Tick(1.0f / 60);
    lo = std::min(lo, r->color.a);
    hi = std::max(hi, r->color.a);
    ASSERT_LE(r->color.r, 1);
  }
  EXPECT_GE(lo, 0.2f - 1e-5f);
  EXPECT_LE(hi, 0.5f + 1e-5f);
  EXPECT_GT(hi - lo, 0.25f);
}

}  // namespace
}  // namespace starward::test
