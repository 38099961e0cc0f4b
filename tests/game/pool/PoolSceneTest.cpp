// Loads tests/scenes/PoolRotation.json: a fixed pool of three shells and a
// growable pool of two sparks, both templates being entities of the scene.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/World.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"
#include "game/pool/PoolTypes.h"
#include "game/pool/PoolingManager.h"

namespace starward {
namespace {

using sw::Entity;

class PoolSceneTest : public ::testing::Test {
 protected:
  // Types are registered before the load because the scene file's components are created from the
  // registry. The manager is then fetched through its static instance, which creation sets; the
  // world owns it and the templates, so these pointers last as long as the world.
  PoolSceneTest() {
    sw::Registry& r = sw::Registry::Instance();
    sw::RegisterEngineTypes(r);
    RegisterPoolTypes(r);
    world.GetLog().SetEcho(false);
    world.GetLog().SetCapture(true);
    sw::SceneManager::Of(world).LoadScene(STARWARD_TEST_DIR "/scenes/PoolRotation.json");
    pool = PoolingManager::instance.Get();
    shell = world.FindByPath("Templates/Shell");
    spark = world.FindByPath("Templates/Spark");
  }
  // Refused requests stay in the result as null, so index i is the answer to request i.
  std::vector<Entity*> Use(Entity* original, int n) {
    std::vector<Entity*> out;
    for (int i = 0; i < n; ++i) out.push_back(pool->UseObject(original, {0, 0, 5}, {}));
    return out;
  }

  sw::World world;
  PoolingManager* pool;
  Entity* shell;
  Entity* spark;
};

TEST_F(PoolSceneTest, LoadsIntoGroupsAndHidesTheSceneTemplates) {
  ASSERT_EQ(world.ActiveSceneName(), "PoolRotation");
  // Stops the test here if the load failed, as the lines below dereference these pointers.
  ASSERT_TRUE(pool && shell && spark);
  EXPECT_EQ(pool->poolItems.size(), 2u);
  EXPECT_FALSE(shell->ActiveSelf());
  EXPECT_FALSE(spark->ActiveSelf());
  Entity* shells = world.FindByPath("Pool Group/Shell Group");
  Entity* sparks = world.FindByPath("Pool Group/Spark Group");
  ASSERT_TRUE(shells && sparks);
  EXPECT_EQ(shells->ChildCount(), 3u);
  EXPECT_EQ(sparks->ChildCount(), 2u);
  EXPECT_EQ(shells->Child(0)->LocalPosition(), (sw::Vec3{0, 0, 1}));
  EXPECT_TRUE(world.GetLog().Captured().empty());
}

TEST_F(PoolSceneTest, TheFixedPoolRunsDryAndTheGrowablePoolGrows) {
  std::vector<Entity*> shells = Use(shell, 4);
  EXPECT_NE(shells[2], nullptr);
  EXPECT_EQ(shells[3], nullptr);
  // Two copies serve the first two requests and the third adds one, hence three children below.
  Use(spark, 3);
  EXPECT_EQ(world.FindByPath("Pool Group/Shell Group")->ChildCount(), 3u);
  EXPECT_EQ(world.FindByPath("Pool Group/Spark Group")->ChildCount(), 3u);

  // Shells come back over the next frames and the rotation serves them again.
  for (Entity* s : {shells[0], shells[1], shells[2]}) pool->ReturnObject(s, 0.05f);
  for (int i = 0; i < 5; ++i) world.Tick(1.0f / 60);
  // The refused fourth request moved shells[0] from the head to the tail, so the rotation resumes
  // at shells[1]. The five ticks last about 0.083 s, long enough for the 0.05 s returns to take
  // effect.
  EXPECT_EQ(Use(shell, 3), (std::vector<Entity*>{shells[1], shells[2], shells[0]}));
}

}  // namespace
}  // namespace starward
