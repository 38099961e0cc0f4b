/*
 * Pins down how the pooling manager builds, hands out and takes back copies of template entities.
 * Most tests realize a manager from a list of items, request copies through UseObject, and then
 * check which copy came back, in what state, and how many the group holds. The manager treats its
 * copies as a queue: a request looks at the head alone, and the copy looked at moves to the tail.
 * A copy counts as free when it is inactive, whoever deactivated it. The last tests cover returns,
 * whose delays are counted down by ticking the world, so frame lengths and the time scale decide
 * the outcome.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/math/MathHelpers.h"
#include "game/pool/PoolingManager.h"
#include "tests/support/WorldFixture.h"

namespace starward {
namespace {

using sw::Entity;
using sw::Quat;
using sw::Vec3;

// Records the pose its entity has when it is enabled.
class PoseProbe : public sw::Component {
 public:
  // One entry per enabling, so the length also shows how often the copy was switched on.
  std::vector<Vec3> enabledAt;
  void OnEnable() override { enabledAt.push_back(GetEntity().Position()); }
};

// Runs a function once, from the handler chosen, to call the pool from inside a frame.
class Caller : public sw::Component {
 public:
  std::function<void()> inFrame, inStep;
  void OnFrame() override { RunOnce(inFrame); }
  void OnPhysicsStep() override { RunOnce(inStep); }

 private:
  // The function is taken out and the slot cleared before the call, so it runs once even if it
  // throws, and it may put a new function in the slot. A frame can hold several physics steps,
  // which would otherwise repeat the request.
  static void RunOnce(std::function<void()>& fn) {
    if (!fn) return;
    auto run = std::move(fn);
    fn = nullptr;
    run();
  }
};

class PoolingManagerTest : public ::testing::Test {
 protected:
  PoolingManagerTest() {
    sw::test::QuietLog(world);
    world.CreateScene("Level");
    // The offset and the scale of one half differ from the defaults, so a copy that lost its
    // template's pose would show up.
    bullet = &world.BuildTemplate("Bullet");
    bullet->SetLocalPosition({0, 0, 2});
    bullet->SetLocalScale({0.5f, 0.5f, 0.5f});
    bullet->AddComponent<PoseProbe>();
  }

  PoolingManager& MakePool(std::vector<PoolItem> items) {
    Entity& e = world.BuildEntity("Pools", nullptr, &world.ActiveScene());
    auto* pool = e.AddComponent<PoolingManager>();
    // OnCreate reads the items while Realize runs, so they must be in place first.
    pool->poolItems = std::move(items);
    Entity* roots[] = {&e};
    world.Realize(roots);
    return *pool;
  }
  // The group must exist, as the lookup result is dereferenced unchecked. Its name is the
  // template's name followed by " Group".
  Entity& Group(const std::string& name) { return *world.FindByPath("Pool Group/" + name); }
  // Collects the results in request order; an exhausted pool that may not grow puts null entries
  // in the list.
  std::vector<Entity*> UseAll(PoolingManager& pool, Entity& original, int n) {
    std::vector<Entity*> out;
    for (int i = 0; i < n; ++i) out.push_back(pool.UseObject(&original, {}, {}));
    return out;
  }
  // Deactivates the copies directly instead of returning them, which frees them without changing
  // the order of the queue.
  static void FreeAll(Entity& group) {
    for (size_t i = 0; i < group.ChildCount(); ++i) group.Child(i)->SetActive(false);
  }
  const std::vector<std::string>& Log() { return world.GetLog().Captured(); }

  sw::World world;
  Entity* bullet;
};

TEST_F(PoolingManagerTest, CreationBuildsGroupsOfInactiveCopiesAndHidesTheTemplates) {
  Entity& rock = world.CreateEntity("Rock");  // a template that is also a live scene entity
  // The probe shows that hiding the template also disables the components on it, not just the
  // copies.
  auto* rockProbe = rock.AddComponent<PoseProbe>();
  PoolingManager& pool = MakePool({{bullet, 3, false}, {&rock, 2, true}});

  EXPECT_EQ(PoolingManager::instance.Get(), &pool);
  Entity& root = *world.FindByPath("Pool Group");
  ASSERT_EQ(root.ChildCount(), 2u);
  EXPECT_EQ(root.Child(0)->Name(), "Bullet Group");
  EXPECT_EQ(root.Child(1)->Name(), "Rock Group");
  Entity& bullets = Group("Bullet Group");
  ASSERT_EQ(bullets.ChildCount(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const Entity& copy = *bullets.Child(i);
    EXPECT_EQ(copy.Name(), "Bullet");
    EXPECT_FALSE(copy.ActiveSelf());
    EXPECT_EQ(copy.LocalPosition(), (Vec3{0, 0, 2}));
    EXPECT_EQ(copy.LocalScale(), (Vec3{0.5f, 0.5f, 0.5f}));
  }
  EXPECT_EQ(Group("Rock Group").ChildCount(), 2u);
  EXPECT_FALSE(bullet->ActiveSelf());
  EXPECT_FALSE(rock.ActiveInHierarchy());
  EXPECT_FALSE(rockProbe->IsActiveAndEnabled());

  // The last manager created is the scene's.
  Entity& later = world.CreateEntity("Later");
  // The entity is already live, so adding the component creates the manager at once and moves the
  // shared instance to it, even with no items.
  auto* second = later.AddComponent<PoolingManager>();
  EXPECT_EQ(PoolingManager::instance.Get(), second);
}

TEST_F(PoolingManagerTest, UseObjectPosesBeforeActivatingAndHandsCopiesOutInRotation) {
  PoolingManager& pool = MakePool({{bullet, 2, false}});
  Entity& bullets = Group("Bullet Group");
  const Quat turn = sw::eulerRotation(0, 90, 0);

  Entity* first = pool.UseObject(bullet, {1, 2, 3}, turn);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, bullets.Child(0));
  EXPECT_TRUE(first->ActiveInHierarchy());
  EXPECT_EQ(first->Parent(), &bullets);
  // A single entry at the requested position proves the pose was set before activation; enabling
  // first would have recorded the template's (0, 0, 2).
  EXPECT_EQ(first->GetComponent<PoseProbe>()->enabledAt, (std::vector<Vec3>{{1, 2, 3}}));
  EXPECT_LT(sw::Angle(first->Rotation(), turn), 1e-3f);

  first->SetActive(false);
  // The first copy is free again but sits at the tail since its use, so the second comes next and
  // the first follows it.
  EXPECT_EQ(pool.UseObject(bullet, {}, {}), bullets.Child(1));
  EXPECT_EQ(pool.UseObject(bullet, {}, {}), first);
  EXPECT_EQ(bullets.ChildCount(), 2u);
}

TEST_F(PoolingManagerTest, ExhaustedPoolThatMayNotGrowGivesNothingAndKeepsItsCopies) {
  PoolingManager& pool = MakePool({{bullet, 3, false}});
  Entity& bullets = Group("Bullet Group");
  std::vector<Entity*> inFlight = UseAll(pool, *bullet, 3);

  // After three uses the queue is 0, 1, 2 again. This request finds 0 active, moves it to the tail
  // and gives up, leaving 1, 2, 0.
  EXPECT_EQ(pool.UseObject(bullet, {}, {}), nullptr);
  EXPECT_EQ(bullets.ChildCount(), 3u);
  // The copy examined went to the tail: the rotation now starts at the second.
  FreeAll(bullets);
  EXPECT_EQ(UseAll(pool, *bullet, 3),
            (std::vector<Entity*>{inFlight[1], inFlight[2], inFlight[0]}));
}

TEST_F(PoolingManagerTest, GrowablePoolAddsOneCopyPerExhaustedRequestUnderItsGroup) {
  PoolingManager& pool = MakePool({{bullet, 2, true}});
  Entity& bullets = Group("Bullet Group");
  // Two requests leave the queue as first, second. The next one finds the first active, moves it
  // to the tail and appends a new copy: second, first, third.
  std::vector<Entity*> used = UseAll(pool, *bullet, 3);

  ASSERT_EQ(bullets.ChildCount(), 3u);
  Entity* third = bullets.Child(2);
  EXPECT_EQ(used[2], third);
  EXPECT_TRUE(third->ActiveInHierarchy());
  EXPECT_EQ(third->LocalScale(), (Vec3{0.5f, 0.5f, 0.5f}));
  // Hand-out order is now second, first, third.
  FreeAll(bullets);
  EXPECT_EQ(UseAll(pool, *bullet, 3), (std::vector<Entity*>{used[1], used[0], third}));
  EXPECT_EQ(bullets.ChildCount(), 3u);
}

TEST_F(PoolingManagerTest, OnlyTheHeadIsExaminedSoAFreedCopyFurtherBackIsNotFound) {
  for (bool growable : {false, true}) {
    SCOPED_TRACE(growable ? "growable" : "fixed");
    Entity& original = world.BuildTemplate(growable ? "Spark" : "Shell");
    PoolingManager& pool = MakePool({{&original, 3, growable}});
    std::vector<Entity*> busy = UseAll(pool, original, 3);
    // The group is reached through a copy's parent because both passes build a pool in the same
    // world, where a path lookup could meet either root.
    Entity& group = *busy[0]->Parent();
    // The head is still busy[0], so this free copy is second in line and the request does not
    // reach it.
    busy[1]->SetActive(false);

    Entity* got = pool.UseObject(&original, {}, {});
    EXPECT_NE(got, busy[1]);
    // A fixed pool gives null here, while a growable one makes a fourth copy although one of its
    // three is free.
    EXPECT_EQ(got == nullptr, !growable);
    EXPECT_EQ(group.ChildCount(), growable ? 4u : 3u);
    EXPECT_FALSE(busy[1]->ActiveSelf());
  }
}

TEST_F(PoolingManagerTest, RequestsThatNoPoolCanServeRaiseErrors) {
  Entity& empty = world.BuildTemplate("Empty");
  Entity& unlisted = world.BuildTemplate("Unlisted");
  Entity& doomed = world.BuildTemplate("Doomed");
  // The pool is built while the doomed template still exists; it is destroyed afterwards, so the
  // reference to it was once valid and must be told apart from a null one.
  PoolingManager& pool = MakePool({{bullet, 1, true}, {&empty, 0, true}, {&doomed, 1, false}});
  // This copy shares its template's name, yet using it as the key fails below: pools are found by
  // entity, not by name.
  Entity* copy = pool.UseObject(bullet, {}, {});
  sw::Ref<Entity> destroyed = &doomed;
  world.DestroyImmediate(doomed);

  struct Case {
    const char* what;
    sw::Ref<Entity> obj;
    std::string message;
  } cases[] = {
      {"no template", nullptr, "UseObject: no template given"},
      {"destroyed template", destroyed, "UseObject: the template has been destroyed"},
      {"unlisted template", &unlisted, "UseObject: no pool holds copies of 'Unlisted'"},
      {"a copy in place of its template", copy, "UseObject: no pool holds copies of 'Bullet'"},
      {"empty pool", &empty, "UseObject: the pool of 'Empty' has no copies"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      pool.UseObject(c.obj, {}, {});
      ADD_FAILURE() << "no error";
    } catch (const sw::EngineError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
  // Being growable does not help a pool listed with zero copies: the request raises an error and
  // adds nothing. The failed request made with a copy did not grow the bullet pool either.
  EXPECT_EQ(Group("Empty Group").ChildCount(), 0u);
  EXPECT_EQ(Group("Bullet Group").ChildCount(), 1u);
}

TEST_F(PoolingManagerTest, AFailedRequestEndsTheCallingHandlerWithALogLine) {
  PoolingManager& pool = MakePool({});
  Entity& gun = world.CreateEntity("Gun");
  auto* caller = gun.AddComponent<Caller>();
  // The error thrown by the pool leaves this function, is caught around the handler and becomes a
  // log line, so Tick itself returns normally.
  caller->inFrame = [&] { pool.UseObject(bullet, {}, {}); };
  world.Tick(1.0f / 60);
  EXPECT_EQ(Log(),
            (std::vector<std::string>{
                "Error in Caller.OnFrame on 'Gun': UseObject: no pool holds copies of 'Bullet'"}));
}

TEST_F(PoolingManagerTest, CreationSkipsItemsWithoutTemplateOrListedTwiceAndBuildsTheRest) {
  Entity& spark = world.BuildTemplate("Spark");
  // Item numbers in the messages count from 0 and include skipped entries, so the repeated bullet
  // is item 2. Its count of 5 and its growable flag are both dropped.
  PoolingManager& pool =
      MakePool({{nullptr, 2, false}, {bullet, 2, false}, {bullet, 5, true}, {&spark, 1, false}});
  EXPECT_EQ(Log(), (std::vector<std::string>{
                       "Error in PoolingManager.OnCreate on 'Pools': pool item 0 has no template; "
                       "it is skipped",
                       "Error in PoolingManager.OnCreate on 'Pools': template 'Bullet' is listed "
                       "again in pool item 2; the repeat is skipped"}));
  Entity& root = *world.FindByPath("Pool Group");
  ASSERT_EQ(root.ChildCount(), 2u);
  EXPECT_EQ(Group("Bullet Group").ChildCount(), 2u);
  EXPECT_EQ(Group("Spark Group").ChildCount(), 1u);
  // The first listing's flags hold: the pool does not grow.
  UseAll(pool, *bullet, 2);
  EXPECT_EQ(pool.UseObject(bullet, {}, {}), nullptr);
}

TEST_F(PoolingManagerTest, ACopyDestroyedByOthersIsReplacedWhenItComesUp) {
  PoolingManager& pool = MakePool({{bullet, 2, false}});
  Entity& bullets = Group("Bullet Group");
  Entity* second = bullets.Child(1);
  // The destroyed copy is the head of the queue, so the next request is the one that comes upon
  // it.
  world.DestroyImmediate(*bullets.Child(0));

  Entity* got = pool.UseObject(bullet, {}, {});
  ASSERT_NE(got, nullptr);
  EXPECT_NE(got, second);
  EXPECT_EQ(got->Parent(), &bullets);
  // Replacing a lost copy is not growth: a fixed pool does it too, and the group is back at its
  // listed two. With both in use, the third request gets null.
  EXPECT_EQ(bullets.ChildCount(), 2u);
  EXPECT_EQ(pool.UseObject(bullet, {}, {}), second);
  EXPECT_EQ(pool.UseObject(bullet, {}, {}), nullptr);
}

// --- returns -------------------------------------------------------------------

TEST_F(PoolingManagerTest, ReturnWithoutPositiveDelayDeactivatesWithinTheCall) {
  // With a single copy, the second pass gets one only if the first return had already freed it.
  PoolingManager& pool = MakePool({{bullet, 1, false}});
  for (float delay : {0.0f, -1.0f}) {
    SCOPED_TRACE(delay);
    Entity* copy = pool.UseObject(bullet, {}, {});
    ASSERT_NE(copy, nullptr);
    pool.ReturnObject(copy, delay);
    EXPECT_FALSE(copy->ActiveSelf());
  }
  Entity& rock = world.CreateEntity("Rock");  // not pooled: returning still deactivates it
  pool.ReturnObject(&rock, 0);
  EXPECT_FALSE(rock.ActiveSelf());

  // A null entity is an error, whereas an entity the pool does not know is accepted.
  EXPECT_THROW(pool.ReturnObject(nullptr, 0), sw::EngineError);
}

// The countdown loses one scaled frame step per frame, and the copy goes off in the frame after it
// runs out. For a 0.5 s delay at 0.125 s a frame, the asking frame leaves 0.375, the next three
// leave 0.25, 0.125 and 0, and the fourth deactivates. In bullet time a 0.25 s frame takes off
// 0.0625 s, so 0.25 s also lasts three more frames. Most values are binary fractions, so the
// countdown reaches zero exactly.
TEST_F(PoolingManagerTest, DelayedReturnCountsFrameStepsIncludingTheAskingFrame) {
  struct Case {
    const char* what;
    float askingFrame, frame, timeScale, delay;
    bool fromPhysicsStep;
    int framesStillActive;  // frames after the asking one, before the frame that deactivates
  } cases[] = {
      {"exact steps", 0.125f, 0.125f, 1, 0.5f, false, 3},
      {"a step past the end", 0.125f, 0.125f, 1, 0.4f, false, 3},
      {"the asking frame counts", 0.25f, 0.125f, 1, 0.5f, false, 2},
      {"bullet time", 0.25f, 0.25f, 0.25f, 0.25f, false, 3},
      // The frame's step counts, not the physics step's 0.02 s.
      {"asked in a physics step", 0.125f, 0.125f, 1, 0.5f, true, 3},
      {"asked in a physics step in bullet time", 0.25f, 0.25f, 0.25f, 0.25f, true, 3},
      {"shorter than the asking frame", 0.125f, 0.125f, 1, 0.1f, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A separate world per case keeps the time scale and pending returns of one case out of the
    // next.
    sw::World w;
    sw::test::QuietLog(w);
    w.CreateScene("Level");
    Entity& original = w.BuildTemplate("Bullet");
    Entity& host = w.BuildEntity("Pools", nullptr, &w.ActiveScene());
    auto* pool = host.AddComponent<PoolingManager>();
    pool->poolItems = {{&original, 1, false}};
    Entity* roots[] = {&host};
    w.Realize(roots);
    auto* caller = w.CreateEntity("Gun").AddComponent<Caller>();
    w.Time().timeScale = c.timeScale;
    w.Tick(c.frame);

    Entity* copy = nullptr;
    auto ask = [&] {
      copy = pool->UseObject(&original, {}, {});
      pool->ReturnObject(copy, c.delay);
    };
    (c.fromPhysicsStep ? caller->inStep : caller->inFrame) = ask;
    w.Tick(c.askingFrame);
    ASSERT_NE(copy, nullptr);
    for (int i = 0; i < c.framesStillActive; ++i) {
      EXPECT_TRUE(copy->ActiveSelf()) << "frame " << i + 1;
      w.Tick(c.frame);
    }
    // The countdown has run out by now, yet the copy must last until the next tick.
    EXPECT_TRUE(copy->ActiveSelf());
    w.Tick(c.frame);
    EXPECT_FALSE(copy->ActiveSelf());
  }
}

// A return is tied to the entity, not to one use of it: freeing the copy early and handing it out
// again does not cancel the countdown, so the second use is cut short although nobody asked for
// its return.
TEST_F(PoolingManagerTest, ADelayedReturnIsNeverWithdrawnAndCatchesTheCopyInItsNextUse) {
  PoolingManager& pool = MakePool({{bullet, 1, false}});
  auto* caller = world.CreateEntity("Gun").AddComponent<Caller>();
  Entity* copy = nullptr;
  caller->inFrame = [&] {
    copy = pool.UseObject(bullet, {}, {});
    pool.ReturnObject(copy, 1.0f);
  };
  world.Tick(0.25f);                                // 0.75 s left
  copy->SetActive(false);                           // freed early by someone else
  world.Tick(0.25f);                                // 0.5 s left
  ASSERT_EQ(pool.UseObject(bullet, {}, {}), copy);  // its second use
  world.Tick(0.25f);
  world.Tick(0.25f);  // the countdown ends
  EXPECT_TRUE(copy->ActiveSelf());
  world.Tick(0.25f);
  EXPECT_FALSE(copy->ActiveSelf());
}

TEST_F(PoolingManagerTest, DelayedReturnOutlivesTheAskerAndSkipsAnEntityThatIsGone) {
  PoolingManager& pool = MakePool({{bullet, 2, false}});
  Entity& gun = world.CreateEntity("Gun");
  auto* caller = gun.AddComponent<Caller>();
  Entity* kept = nullptr;
  Entity* doomed = nullptr;
  caller->inFrame = [&] {
    kept = pool.UseObject(bullet, {}, {});
    doomed = pool.UseObject(bullet, {}, {});
    // The delay is shorter than the asking frame, so both returns fall due in the next tick, after
    // the gun and one copy have been destroyed.
    pool.ReturnObject(kept, 0.1f);
    pool.ReturnObject(doomed, 0.1f);
  };
  world.Tick(0.125f);
  world.DestroyImmediate(gun);
  world.DestroyImmediate(*doomed);
  world.Tick(0.125f);
  EXPECT_FALSE(kept->ActiveSelf());
  // The destroyed copy is passed over without an error line, and the return of the other one still
  // goes through.
  EXPECT_TRUE(Log().empty());
}

}  // namespace
}  // namespace starward
