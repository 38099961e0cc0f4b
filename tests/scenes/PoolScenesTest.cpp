// The pool's example scene, loaded from its file as the runner loads it:
// tests/scenes/pool/PoolRotation.json holds a fixed pool of three shells and a
// growable pool of two sparks, both templates being entities of the scene.
// Nothing in a scene asks a pool for copies yet, so the requests come from here.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"
#include "game/pool/PoolTypes.h"
#include "game/pool/PoolingManager.h"
#include "tests/support/WorldFixture.h"

namespace starward {
namespace {

using sw::Entity;

class PoolScenes : public ::testing::Test {
 protected:
  PoolScenes() : scenes(world, STARWARD_TEST_DIR "/scenes", sw::Registry::Instance()) {
    sw::test::QuietLog(world);
    sw::RegisterEngineTypes(sw::Registry::Instance());
    RegisterPoolTypes(sw::Registry::Instance());
    scenes.LoadScene(STARWARD_TEST_DIR "/scenes/pool/PoolRotation.json");
    pool = PoolingManager::instance.Get();
    shell = world.FindByPath("Templates/Shell");
    spark = world.FindByPath("Templates/Spark");
  }
  std::vector<Entity*> Use(Entity* original, int n) {
    std::vector<Entity*> out;
    for (int i = 0; i < n; ++i) out.push_back(pool->UseObject(original, {0, 0, 5}, {}));
    return out;
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) {
      world.Tick(1.0f / 60);
      scenes.Poll();
    }
  }
  size_t Copies(const std::string& group) {
    return world.FindByPath("Pool Group/" + group)->ChildCount();
  }

  sw::World world;
  sw::SceneManager scenes;
  PoolingManager* pool;
  Entity* shell;
  Entity* spark;
};

TEST_F(PoolScenes, LoadsIntoGroupsAndHidesTheSceneTemplates) {
  ASSERT_EQ(world.ActiveSceneName(), "PoolRotation");
  ASSERT_TRUE(pool && shell && spark);
  EXPECT_EQ(pool->poolItems.size(), 2u);
  EXPECT_FALSE(shell->ActiveSelf());
  EXPECT_FALSE(spark->ActiveSelf());
  EXPECT_EQ(Copies("Shell Group"), 3u);
  EXPECT_EQ(Copies("Spark Group"), 2u);
  EXPECT_EQ(world.FindByPath("Pool Group/Shell Group")->Child(0)->LocalPosition(),
            (sw::Vec3{0, 0, 1}));
  EXPECT_TRUE(world.GetLog().Captured().empty());
}

TEST_F(PoolScenes, TheFixedPoolRunsDryAndTheGrowablePoolGrows) {
  Run(1);
  std::vector<Entity*> shells = Use(shell, 4);
  EXPECT_NE(shells[2], nullptr);
  EXPECT_EQ(shells[3], nullptr);
  Use(spark, 3);
  EXPECT_EQ(Copies("Shell Group"), 3u);
  EXPECT_EQ(Copies("Spark Group"), 3u);

  // The shells come back a few frames later and the rotation serves them again.
  for (Entity* s : {shells[0], shells[1], shells[2]}) pool->ReturnObject(s, 0.05f);
  Run(5);
  EXPECT_EQ(Use(shell, 3), (std::vector<Entity*>{shells[1], shells[2], shells[0]}));
  EXPECT_TRUE(world.GetLog().Captured().empty());
}

}  // namespace
}  // namespace starward
