// The effect templates, loaded from assets/ into the fixture scene
// tests/scenes/fx/Effects.json as a level's pool lists them: each plays from
// its pooled copy, with particles in every part and a blast ring where there
// is one, runs out, and plays again when the pool hands the copy out again.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Services.h"
#include "engine/core/World.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"
#include "game/GameTypes.h"
#include "game/fx/BlastRing.h"
#include "game/pool/PoolingManager.h"
#include "tests/support/WorldFixture.h"

namespace starward {
namespace {

using sw::Entity;

class EffectScenes : public ::testing::Test {
 protected:
  EffectScenes() : scenes(world, STARWARD_ASSETS_DIR, sw::Registry::Instance()) {
    sw::test::QuietLog(world);
    sw::RegisterEngineTypes(sw::Registry::Instance());
    RegisterGameTypes(sw::Registry::Instance());
    sw::HeadlessPlatform::Install(world);
    particles = std::make_shared<sw::ParticleSystem>(world);
    world.GetServices().Set<sw::ParticleBackend>(particles);
    world.GetServices().Set<sw::ParticleSystem>(particles);
    scenes.LoadScene(STARWARD_TEST_DIR "/scenes/fx/Effects.json");
    pool = PoolingManager::instance.Get();
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) {
      world.Tick(1.0f / 60);
      particles->Update(world.Time().deltaTime);
      scenes.Poll();
    }
  }
  std::vector<std::string> Errors() {
    std::vector<std::string> out;
    for (const std::string& l : world.GetLog().Captured())
      if (l.find("Error") != std::string::npos) out.push_back(l);
    return out;
  }

  sw::World world;
  sw::SceneManager scenes;
  std::shared_ptr<sw::ParticleSystem> particles;
  PoolingManager* pool = nullptr;
};

TEST_F(EffectScenes, EveryEffectPlaysFromThePoolRunsOutAndPlaysAgain) {
  ASSERT_TRUE(pool);
  Run(1);
  const char* names[] = {"ExplosionSmall", "ExplosionLarge", "ExplosionBoss", "HitSpark",
                         "MuzzleFlash",    "RescueEffect",   "CoinSparkle"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    Entity* original = world.FindTemplate(name);
    ASSERT_TRUE(original);
    for (int round = 0; round < 2; ++round) {
      Entity* copy = pool->UseObject(original, {0, 0, 1}, {});
      ASSERT_TRUE(copy);
      Run(2);
      std::vector<sw::ParticleEffect*> parts;
      copy->GetComponentsInChildren(parts);
      ASSERT_FALSE(parts.empty());
      size_t alive = 0;
      for (const auto& s : particles->Effects())
        for (sw::ParticleEffect* p : parts)
          if (s.effect.Get() == p) {
            EXPECT_FALSE(s.particles.empty()) << p->GetEntity().Name() << " emitted nothing";
            alive += s.particles.size();
          }
      EXPECT_GT(alive, 0u);
      if (auto* ring = copy->GetComponentInChildren<BlastRing>()) {
        EXPECT_TRUE(ring->IsPlaying());
      }
      Run(200);  // 3.3 s: the longest effect (the boss's smoke) has run out
      for (const auto& s : particles->Effects())
        for (sw::ParticleEffect* p : parts)
          if (s.effect.Get() == p) {
            EXPECT_TRUE(s.particles.empty());
          }
      copy->SetActive(false);  // back to the pool, as a hit effect's timer does
    }
  }
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// The busy picture draws in few calls: stars a call per layer, each mesh kind
// one, the transparent shield one, all particles one.
TEST_F(EffectScenes, TheBusyPictureDrawsAFewCallsPerKind) {
  Run(1);
  for (const char* name : {"ExplosionLarge", "ExplosionSmall", "HitSpark"})
    pool->UseObject(world.FindTemplate(name), {1, 0, 2}, {});
  Run(3);
  sw::NullRenderBackend backend;
  sw::Renderer renderer(world, backend);
  renderer.BuildFrame();
  const sw::RenderFrame& f = renderer.Frame();
  EXPECT_GT(f.ParticleQuadCount(), 20u);
  // 3 star layers + ship, dart, gunship, player and enemy bullets (one unlit
  // material) + shield + the large explosion's ring, + particles.
  EXPECT_LE(f.DrawCalls(), 11);
  EXPECT_TRUE(Errors().empty());
}

}  // namespace
}  // namespace starward
