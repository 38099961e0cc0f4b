/*
 * Checks what an entity's death does and in which order, and how the spawner it uses hands out
 * drops. The fixture builds an entity with colliders, a spawner and a DeathSystem, then ticks once
 * so that the system has its colliders listed before a test calls Death. Some tests call the
 * spawner's Create directly. Drops come from a pool in the shared world, so results are read by
 * counting active copies.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/SphereCollider.h"
#include "game/level/CreateObject.h"
#include "game/level/DeathSystem.h"
#include "tests/game/level/LevelTestFixture.h"

namespace starward::test {
namespace {

using sw::Entity;
using sw::Vec3;

class DeathSystemTest : public LevelTest {
 protected:
  /// An entity with two colliders of its own, one on a child, a spawner of
  /// `drop` and a DeathSystem listing it.
  Entity& Dying(const std::string& name, Vec3 at) {
    Entity& e = Build(name, [&](Entity& e) {
      e.SetPosition(at);
      e.AddComponent<sw::BoxCollider>();
      e.AddComponent<sw::SphereCollider>();
      spawner = e.AddComponent<CreateObject>();
      spawner->objectToCreate = drop;
      death = e.AddComponent<DeathSystem>();
      death->spawnObjects = {spawner};
    });
    Build(
        "Part", [](Entity& c) { c.AddComponent<sw::BoxCollider>(); }, &e);
    Tick();  // starts: the colliders are listed
    return e;
  }

  CreateObject* spawner = nullptr;
  DeathSystem* death = nullptr;
};

TEST_F(DeathSystemTest, SpawnsThenAnnouncesThenLeavesThenTurnsItsOwnCollidersOff) {
  Entity& e = Dying("Enemy", {2, 5, 3});
  std::vector<std::string> seen;
  // The listener records the state at the moment of the event. One drop with the entity still
  // active proves that the event falls between spawning and leaving.
  death->onDeathEvent.AddListener([&] {
    seen.push_back("event: drops " + std::to_string(ActiveCopies("Drop").size()) +
                   (e.ActiveSelf() ? ", still here" : ", gone"));
  });
  death->Death();
  EXPECT_EQ(seen, (std::vector<std::string>{"event: drops 1, still here"}));
  EXPECT_FALSE(e.ActiveSelf());
  std::vector<sw::Collider*> own;
  // Asking for the base type gathers both the box and the sphere, but not the child's collider.
  e.GetComponents(own);
  for (sw::Collider* c : own) EXPECT_FALSE(c->Enabled());
  EXPECT_TRUE(e.Child(0)->GetComponent<sw::Collider>()->Enabled());  // only its own
}

// One way of leaving and the frames at which it should show. backToPool only matters when destroy
// is set: the Stay case has it set and yet the entity remains.
struct Removal {
  const char* name;
  bool destroy, backToPool;
  float destroyAfter;
  // Frames after the death at which the entity is seen inactive, and destroyed (-1: never).
  int inactiveAfter, destroyedAfter;
};

class Removals : public DeathSystemTest, public ::testing::WithParamInterface<Removal> {};

TEST_P(Removals, TheEntityLeavesAsToldAndIsSilentMeanwhile) {
  const Removal& c = GetParam();
  Entity& e = Dying("Enemy", {0, 0, 0});
  death->destroy = c.destroy;
  death->backToPool = c.backToPool;
  death->destroyAfter = c.destroyAfter;
  // The Ref turns false once the entity is destroyed, while the plain reference e would dangle.
  // The loop must test it before each look at the entity.
  sw::Ref<Entity> ref = &e;
  death->Death();
  // The colliders are off right after Death, even when the removal itself is delayed.
  EXPECT_FALSE(e.GetComponent<sw::Collider>()->Enabled());
  int inactiveAt = -1, destroyedAt = -1;
  // Frame 0 is looked at before any Tick, so a return to the pool inside Death reads as 0, while
  // destruction at the end of a frame reads as 1. Forty frames are 0.8 s, enough for the 0.51 s
  // delays.
  for (int frame = 0; frame <= 40; ++frame) {
    if (frame > 0) Tick();
    if (!ref) {
      if (destroyedAt < 0) destroyedAt = frame;
      continue;
    }
    if (inactiveAt < 0 && !ref->ActiveSelf()) inactiveAt = frame;
  }
  EXPECT_EQ(inactiveAt, c.inactiveAfter);
  EXPECT_EQ(destroyedAt, c.destroyedAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, Removals,
                         ::testing::Values(Removal{"PoolAtOnce", true, true, 0, 0, -1},
                                           // 0.51 s counted in frame steps of 0.02, the asking
                                           // frame's included: 26 steps.
                                           Removal{"PoolLater", true, true, 0.51f, 26, -1},
                                           Removal{"DestroyAtFrameEnd", true, false, 0, -1, 1},
                                           Removal{"DestroyLater", true, false, 0.51f, -1, 26},
                                           // Stays visible, but nothing can strike it.
                                           Removal{"Stay", false, true, 0, -1, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeathSystemTest, CreateSpawnsItsCopiesAtOneFlatPointAndReturnsThemLater) {
  Entity& e = Dying("Enemy", {2, 5, 3});
  spawner->createAmount = 2;
  spawner->autoDestroy = true;
  spawner->timeToDestroy = 2;
  spawner->Create();
  std::vector<Entity*> copies = ActiveCopies("Drop");
  ASSERT_EQ(copies.size(), 2u);
  for (Entity* c : copies) {
    // The spawn point keeps x and z but drops the height to 0, so (2, 5, 3) gives (2, 0, 3) for
    // both copies.
    EXPECT_EQ(c->Position(), (Vec3{2, 0, 3}));
    EXPECT_EQ(c->Rotation(), sw::Quat::Identity());
  }
  // The two runs look just before and just after the 2 s limit, at 1.96 s and 2.02 s.
  RunFor(1.96f);
  EXPECT_EQ(ActiveCopies("Drop").size(), 2u);
  RunFor(0.06f);
  EXPECT_TRUE(ActiveCopies("Drop").empty());
  EXPECT_TRUE(e.ActiveSelf());
}

TEST_F(DeathSystemTest, CreateSkipsCopiesThePoolCannotGiveAndStillAsksForTheRest) {
  Dying("Enemy", {0, 0, 0});
  spawner->createAmount = 3;  // the pool holds 2, not growable
  spawner->Create();
  EXPECT_EQ(ActiveCopies("Drop").size(), 2u);
  EXPECT_TRUE(Errors().empty());
  spawner->createAmount = 0;
  spawner->objectToCreate = nullptr;
  spawner->Create();  // nothing asked for, so nothing is wrong
}

TEST_F(DeathSystemTest, ASpawnerWithoutAPooledTemplateIsAnErrorThatEndsTheDeath) {
  Entity& e = Dying("Enemy", {0, 0, 0});
  int events = 0;
  death->onDeathEvent.AddListener([&] { ++events; });
  spawner->objectToCreate = &world.BuildTemplate("Unpooled");
  // Death is called directly, so the exception reaches the test; one thrown during a Tick would be
  // recorded in Errors instead.
  EXPECT_THROW(death->Death(), sw::EngineError);
  spawner->objectToCreate = nullptr;
  EXPECT_THROW(death->Death(), sw::EngineError);
  // The spawn comes first and its failure stops everything after it: no event fires and the entity
  // stays active.
  EXPECT_EQ(events, 0);
  EXPECT_TRUE(e.ActiveSelf());
}

}  // namespace
}  // namespace starward::test
