#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/WorldFixture.h"

namespace sw {
namespace {

// Serves both as the world's fixed step and as the length of a tick, which is what makes one frame
// hold one step. A velocity of 1 / kStep therefore moves a body one unit per frame.
constexpr float kStep = 0.02f;

// Set by the PhysicsStage constructor and cleared by its destructor. A second stage built while
// the first is alive would take the events of both.
std::vector<std::string>* gTrace = nullptr;

// Writes "<self> enter <other>" / "<self> exit <other>" for every trigger event.
class TriggerLog : public Component {
 public:
  void OnTriggerEnter(Collider& other) override { Write("enter", other); }
  void OnTriggerExit(Collider& other) override { Write("exit", other); }

 private:
  void Write(const char* what, Collider& other) {
    if (gTrace) gTrace->push_back(GetEntity().Name() + " " + what + " " + other.GetEntity().Name());
  }
};

// Fails on purpose in its enter handler, to show what happens to the handlers that come after it.
class Thrower : public Component {
 public:
  void OnTriggerEnter(Collider&) override { throw std::runtime_error("boom"); }
};

// A world with one scene and helpers to fill it; tests that try many cases
// make one for each.
struct PhysicsStage {
  PhysicsStage() {
    gTrace = &trace;
    test::QuietLog(world);
    world.CreateScene("Test");
    world.Time().fixedDeltaTime = kStep;
  }
  ~PhysicsStage() { gTrace = nullptr; }
  PhysicsStage(const PhysicsStage&) = delete;
  PhysicsStage& operator=(const PhysicsStage&) = delete;

  // The position is set after parenting and is in world space, so a child lands at the given point
  // wherever its parent is. The logger is added last; components a test adds afterwards come
  // behind it.
  Entity& Sphere(const char* name, Vec3 at, float radius, bool trigger, Entity* parent = nullptr) {
    Entity& e = world.CreateEntity(name, parent);
    e.SetPosition(at);
    auto* c = e.AddComponent<SphereCollider>();
    c->radius = radius;
    c->isTrigger = trigger;
    e.AddComponent<TriggerLog>();
    return e;
  }
  Entity& Box(const char* name, Vec3 at, Vec3 size, bool trigger, Entity* parent = nullptr) {
    Entity& e = world.CreateEntity(name, parent);
    e.SetPosition(at);
    auto* c = e.AddComponent<BoxCollider>();
    c->size = size;
    c->isTrigger = trigger;
    e.AddComponent<TriggerLog>();
    return e;
  }

  // One frame holding exactly one physics step; returns the events it delivered.
  std::vector<std::string> Step() {
    world.Tick(kStep);
    std::vector<std::string> out;
    // Swapping leaves trace empty, so the next call returns its own events alone.
    out.swap(trace);
    return out;
  }

  // Declared before world and so destroyed after it.
  std::vector<std::string> trace;
  World world;
};

class PhysicsTest : public ::testing::Test, public PhysicsStage {};

using Events = std::vector<std::string>;

// For checks where the order in which the two entities hear of a pair is not the point.
Events Sorted(Events e) {
  std::sort(e.begin(), e.end());
  return e;
}

TEST_F(PhysicsTest, TriggerEntersOnceStaysSilentWhileOverlappingAndExitsOnSeparation) {
  Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
  Entity& bullet = Sphere("Bullet", {-3, 0, 0}, 0.5f, false);
  // Zone and bullet touch while the bullet's x is within 1 + 0.5 of the origin. Starting at -3 it
  // stands at -2, -1, 0, 1, 2 and 3 after the six steps, so it enters in the second and exits in
  // the fifth.
  bullet.AddComponent<RigidBody>()->velocity = {1 / kStep, 0, 0};  // one unit per step

  std::vector<Events> steps;
  for (int i = 0; i < 6; ++i) steps.push_back(Step());
  // The zone registered first, so its entity hears of the pair first.
  EXPECT_EQ(steps, (std::vector<Events>{{},
                                        {"Zone enter Bullet", "Bullet enter Zone"},
                                        {},
                                        {},
                                        {"Zone exit Bullet", "Bullet exit Zone"},
                                        {}}));
}

TEST_F(PhysicsTest, OnlyPairsWithATriggerOnDifferentEntitiesReport) {
  struct Case {
    bool firstTrigger, secondTrigger;
    bool reports;
  };
  const Case cases[] = {
      {false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.firstTrigger) + std::to_string(c.secondTrigger));
    Entity& a = Sphere("A", {x, 0, 0}, 1, c.firstTrigger);
    Entity& b = Box("B", {x + 1, 0, 0}, {1, 1, 1}, c.secondTrigger);
    // The sphere reaches x + 1 and the box begins at x + 0.5, so the shapes overlap in each case
    // and the trigger flags alone decide.
    EXPECT_EQ(Step(), (c.reports ? Events{"A enter B", "B enter A"} : Events{}));
    world.DestroyImmediate(a);
    world.DestroyImmediate(b);
    // Takes one step with both entities gone and drops its events, so that nothing of this case
    // shows up in the next.
    Step();
    x += 10;
  }

  // A trigger and a solid collider on one entity do not see each other.
  Entity& both = Sphere("Both", {x, 0, 0}, 1, true);
  // The box is left with its default settings; the sphere beside it is the trigger.
  both.AddComponent<BoxCollider>();
  EXPECT_EQ(Step(), Events{});
}

TEST_F(PhysicsTest, LeavingForgetsOverlapsWithoutExitAndComingBackIsANewEntry) {
  // Each way a collider can stop taking part, and the way back.
  struct Case {
    const char* name;
    // Works in both directions: false takes the collider out and true brings it back. The lambdas
    // below capture nothing, so they convert to a plain function pointer.
    void (*leave)(Entity& zone, Entity& bullet, bool on);
  };
  const Case cases[] = {
      {"zone collider disabled",
       [](Entity& z, Entity&, bool on) { z.GetComponent<Collider>()->SetEnabled(on); }},
      {"bullet collider disabled",
       [](Entity&, Entity& b, bool on) { b.GetComponent<Collider>()->SetEnabled(on); }},
      {"bullet deactivated", [](Entity&, Entity& b, bool on) { b.SetActive(on); }},
      {"zone's parent deactivated", [](Entity& z, Entity&, bool on) { z.Parent()->SetActive(on); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Gives the zone a parent for the last case to deactivate. The bullet stays at the root and is
    // not affected by that.
    Entity& level = world.CreateEntity("Level");
    Entity& zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true, &level);
    Entity& bullet = Sphere("Bullet", {0, 0, 0}, 0.5f, false);
    ASSERT_EQ(Step().size(), 2u);

    c.leave(zone, bullet, false);
    EXPECT_EQ(Step(), Events{});
    // Back while still overlapping: a new participant, so a new entry.
    c.leave(zone, bullet, true);
    // (Whichever came back is the newer registration and hears second.)
    EXPECT_EQ(Sorted(Step()), (Events{"Bullet enter Zone", "Zone enter Bullet"}));

    // Away, separated meanwhile, back: no exit is owed.
    c.leave(zone, bullet, false);
    // A step passes while the collider is out, and the bullet is moved clear before it returns. An
    // overlap that had been kept would now show up as an exit.
    Step();
    bullet.SetPosition({10, 0, 0});
    c.leave(zone, bullet, true);
    EXPECT_EQ(Step(), Events{});
    bullet.SetPosition({0, 0, 0});
    EXPECT_EQ(Sorted(Step()), (Events{"Bullet enter Zone", "Zone enter Bullet"}));

    // The zone goes with its parent; the bullet is a root and needs its own call.
    world.DestroyImmediate(level);
    world.DestroyImmediate(bullet);
    Step();
  }
}

// Requests a move from inside the physics step, once. Without the done flag it would ask again in
// the last part of the test and overwrite a surviving request for {-5, 0, 0}, so that check would
// pass whether or not the request had been forgotten.
class StepMover : public Component {
 public:
  Vec3 target;
  void OnPhysicsStep() override {
    if (!done) GetComponent<RigidBody>()->MovePosition(target);
    done = true;
  }
  bool done = false;
};

TEST_F(PhysicsTest, MoveRequestsTakeEffectAtTheNextSimulation) {
  Entity& ship = Sphere("Ship", {0, 0, 0}, 0.5f, false);
  auto* body = ship.AddComponent<RigidBody>();
  Quat roll = Quat::AngleAxis(30, Vec3::Forward());
  body->MovePosition({5, 0, 0});
  body->MovePosition({6, 0, 0});  // the latest request wins
  body->MoveRotation(roll);
  // The entity has not moved yet: requests are held until the step.
  EXPECT_EQ(body->Position(), Vec3(0, 0, 0));
  Step();
  EXPECT_EQ(ship.Position(), Vec3(6, 0, 0));
  EXPECT_NEAR(Angle(ship.Rotation(), roll), 0, 1e-3);

  // A move replaces that step's velocity movement; velocity resumes after it.
  body->velocity = {1 / kStep, 0, 0};
  body->MovePosition({0, 0, 0});
  Step();
  // With both applied the ship would be at x = 1. The next step has no request, so the velocity
  // carries it there.
  EXPECT_EQ(ship.Position(), Vec3(0, 0, 0));
  Step();
  EXPECT_NEAR(ship.Position().x, 1, 1e-5);
  // Stops the ship, so the exact position checks below are not disturbed by a velocity still
  // running.
  body->velocity = {};

  // A request made in a physics-step handler lands before that step's triggers.
  Box("Zone", {20, 0, 0}, {2, 2, 2}, true);
  ship.AddComponent<StepMover>()->target = {20, 0, 0};
  // The ship's collider was registered before the zone's, so the ship hears first here.
  EXPECT_EQ(Step(), (Events{"Ship enter Zone", "Zone enter Ship"}));
  EXPECT_EQ(ship.Position(), Vec3(20, 0, 0));

  // Disabling the body forgets what it was asked.
  body->MovePosition({-5, 0, 0});
  // Disabled and enabled again without a step in between, so the request has to be dropped at the
  // switch itself.
  body->SetEnabled(false);
  body->SetEnabled(true);
  Step();
  EXPECT_EQ(ship.Position(), Vec3(20, 0, 0));
}

TEST_F(PhysicsTest, VelocityIsWorldSpaceUnitsPerSecond) {
  Entity& parent = world.CreateEntity("Parent");
  parent.SetRotation(Quat::AngleAxis(90, Vec3::Up()));
  // The turn and the scale are there to be ignored: a velocity read in the parent's space would
  // leave along world x and at twice the speed.
  parent.SetLocalScale({2, 2, 2});
  Entity& child = world.CreateEntity("Child", &parent);
  child.SetLocalPosition({1, 0, 0});
  Vec3 start = child.Position();
  child.AddComponent<RigidBody>()->velocity = {0, 0, 10};
  for (int i = 0; i < 5; ++i) Step();
  Vec3 moved = child.Position() - start;
  EXPECT_NEAR(moved.x, 0, 1e-4);
  EXPECT_NEAR(moved.y, 0, 1e-4);
  // 10 units per second over 5 steps of 0.02 s is 1 unit.
  EXPECT_NEAR(moved.z, 10 * 5 * kStep, 1e-4);
}

TEST_F(PhysicsTest, BoundsFollowTheWorldTransformAndClosestPointClampsToThem) {
  Entity& parent = world.CreateEntity("Parent");
  parent.SetPosition({10, 0, 0});
  parent.SetLocalScale({2, 2, 2});

  // Turned a quarter about Y: local x runs along world -z, local z along world x.
  Entity& e = world.CreateEntity("Box", &parent);
  e.SetLocalRotation(Quat::AngleAxis(90, Vec3::Up()));
  e.SetLocalScale({1, 3, -1});
  auto* box = e.AddComponent<BoxCollider>();
  box->size = {2, 4, 6};
  // The scales multiply to (2, 6, -2). The centre offset becomes 2 along local x, which is world
  // -z, so the box is centred at (10, 0, -2). Its half size of 6 along local z spans x from 4 to
  // 16, and its 2 along local x spans z from -4 to 0. The negative scale must not turn a half size
  // negative.
  box->center = {1, 0, 0};
  // Half sizes (2, 12, 6) along the box's axes; the centre is scaled and turned too.
  Aabb b = box->Bounds();
  // The quarter turn goes through floating-point rotation, so corners are compared with a
  // tolerance.
  auto near = [](Vec3 a, Vec3 b) { return (a - b).Length() < 1e-4f; };
  EXPECT_TRUE(near(b.min, {4, -12, -4})) << b.min.x << " " << b.min.y << " " << b.min.z;
  EXPECT_TRUE(near(b.max, {16, 12, 0})) << b.max.x << " " << b.max.y << " " << b.max.z;

  // Outside on all three axes, so each is clamped by itself: 30 to 16, -20 to -12 and 1.5 to 0. A
  // point inside comes back unchanged.
  EXPECT_TRUE(near(box->ClosestPointOnBounds({30, -20, 1.5f}), {16, -12, 0}));
  EXPECT_EQ(box->ClosestPointOnBounds({11, 1, -1}), Vec3(11, 1, -1));

  // A sphere stays round and takes the largest scale component.
  Entity& s = world.CreateEntity("Ball", &parent);
  s.SetLocalScale({1, 1.5f, -1});
  auto* ball = s.AddComponent<SphereCollider>();
  ball->radius = 0.5f;
  Aabb sb = ball->Bounds();
  // The world scales are 2, 3 and -2. The largest makes the radius 0.5 * 3 = 1.5, hence 3 across
  // on every axis.
  EXPECT_TRUE(near(sb.Size(), {3, 3, 3}));
  EXPECT_EQ(sb.Center(), Vec3(10, 0, 0));
}

TEST(ColliderShape, OverlapTestsAreExactForTurnedBoxes) {
  const Quat none;
  const Quat yaw45 = Quat::AngleAxis(45, Vec3::Up());
  const Vec3 half{0.5f, 0.5f, 0.5f};
  using S = ColliderShape;
  struct Case {
    const char* name;
    S a, b;
    bool overlaps;
  };
  // Two cubes standing on crossed edges (one turned about z, one about x):
  // only the cross product of those edges separates them.
  const Quat aboutZ = Quat::AngleAxis(45, Vec3::Forward());
  const Quat aboutX = Quat::AngleAxis(45, Vec3::Right());
  // A unit cube turned by 45 degrees reaches half its face diagonal, about 0.707, towards the
  // other cube. Twice that, about 1.414, is the distance at which the two edges just meet; the
  // cases go 0.05 to either side of it.
  const float edges = 2 * 0.5f * std::sqrt(2.0f);
  // Touching counts as overlapping, as the first and last cases show. For the pair about the
  // turned corner, the straight box's near corner lies at (0.4, 0.4) or (0.3, 0.3), which is 0.566
  // or 0.424 along the turned box's face normal. That face is at 0.5, so the first pair is apart
  // and the second overlaps, although the bounds overlap in both.
  const Case cases[] = {
      {"spheres touching", S::Sphere({0, 0, 0}, 1), S::Sphere({2, 0, 0}, 1), true},
      {"spheres apart", S::Sphere({0, 0, 0}, 1), S::Sphere({2.01f, 0, 0}, 1), false},
      {"sphere in a turned box's bounds but off its corner", S::Box({0, 0, 0}, yaw45, {1, 1, 1}),
       S::Sphere({1.3f, 0, 1.3f}, 0.1f), false},
      {"sphere on a turned box's face", S::Box({0, 0, 0}, yaw45, {1, 1, 1}),
       S::Sphere({0, 0, 1.3f}, 0.35f), true},
      {"sphere wholly inside a box", S::Box({0, 0, 0}, none, {5, 5, 5}), S::Sphere({1, 1, 1}, 0.1f),
       true},
      {"boxes whose bounds overlap but faces do not", S::Box({0, 0, 0}, aboutZ, half),
       S::Box({0.9f, 0.9f, 0}, none, half), false},
      {"boxes with a turned corner inside", S::Box({0, 0, 0}, aboutZ, half),
       S::Box({0.8f, 0.8f, 0}, none, half), true},
      {"crossed edges apart", S::Box({0, 0, 0}, aboutZ, half),
       S::Box({0, edges + 0.05f, 0}, aboutX, half), false},
      {"crossed edges through each other", S::Box({0, 0, 0}, aboutZ, half),
       S::Box({0, edges - 0.05f, 0}, aboutX, half), true},
      {"parallel boxes sharing a face", S::Box({0, 0, 0}, none, half),
       S::Box({1, 0, 0}, none, half), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Overlaps(c.a, c.b), c.overlaps);
    // Swapped arguments must give the same answer, also when one shape is a sphere and the other a
    // box.
    EXPECT_EQ(Overlaps(c.b, c.a), c.overlaps);
  }
}

TEST_F(PhysicsTest, OverlapSphereFindsEveryEnabledColliderInRegistrationOrder) {
  Entity& c = Sphere("C", {0.5f, 0, 0}, 0.2f, false);
  Entity& a = Box("A", {0, 0, 1.2f}, {1, 1, 1}, false);
  // Turned by 45 degrees, the box reaches 0.707 from its centre at z = 1.2, so its corner comes to
  // about z = 0.49, inside the query sphere.
  a.SetRotation(Quat::AngleAxis(45, Vec3::Up()));
  Sphere("B", {0, 0.9f, 0}, 0.2f, true);
  // The centre is about 2.12 from the origin on the diagonal and the near face 1 closer, at 1.12,
  // just outside the query radius of 1. The bounds begin at about 0.09 on x and z, so a test of
  // bounds alone would report it.
  Entity& corner = Box("Corner", {1.5f, 0, 1.5f}, {2, 1, 2}, false);
  corner.SetRotation(Quat::AngleAxis(45, Vec3::Up()));  // bounds reach in, the box does not
  Sphere("Off", {0, 0, 0}, 1, false).GetComponent<Collider>()->SetEnabled(false);
  Sphere("Inactive", {0, 0, 0}, 1, false).SetActive(false);
  Entity& late = Sphere("Late", {50, 0, 0}, 0.2f, false);

  // C comes back last; its old slot is reused, but its registration is newest.
  c.GetComponent<Collider>()->SetEnabled(false);
  c.GetComponent<Collider>()->SetEnabled(true);
  late.SetPosition({-0.5f, 0, 0});  // moved since the last step: seen where it is now

  std::vector<Collider*> hits;
  hits.push_back(nullptr);  // replaced, not appended to
  world.Physics().OverlapSphere({0, 0, 0}, 1, hits);
  std::vector<std::string> names;
  for (Collider* h : hits) names.push_back(h->GetEntity().Name());
  // B is a trigger and A and C are solid, so the query takes both kinds.
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "Late", "C"}));

  // A negative radius is refused with an exception; a radius of zero is allowed, as the random
  // test further down uses it.
  EXPECT_THROW(world.Physics().OverlapSphere({0, 0, 0}, -1, hits), std::invalid_argument);
}

// A blast that takes bullets out of play, and another query before the next step: the bullets
// had moved since that step, and their slots in the list of moved colliders are empty now.
TEST_F(PhysicsTest, OverlapSphereSkipsCollidersMovedAndThenSwitchedOff) {
  Entity& moved = Sphere("Moved", {0, 0, 0}, 0.2f, false);
  Entity& kept = Sphere("Kept", {0.3f, 0, 0}, 0.2f, false);
  Step();
  moved.SetPosition({0.1f, 0, 0});
  kept.SetPosition({0.2f, 0, 0});
  std::vector<Collider*> hits;
  world.Physics().OverlapSphere({0, 0, 0}, 1, hits);  // the first blast
  EXPECT_EQ(hits.size(), 2u);
  moved.SetActive(false);
  world.Physics().OverlapSphere({0, 0, 0}, 1, hits);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0]->GetEntity().Name(), "Kept");
}

// Every way a collider's place or settings can change between steps: the
// next step sees it, and so does a query made before that step (settings are
// read afresh for the colliders the query finds near the sphere).
TEST(PhysicsChanges, ChangesBetweenStepsReachTheNextStepAndTheQueries) {
  struct Case {
    const char* name;
    // Builds C (and whatever carries it) away from the trigger T at the origin.
    std::function<Entity&(PhysicsStage&)> make;
    // Brings C into T.
    std::function<void(Entity& c)> change;
    // False where the change is to a setting of a collider that was far from the sphere at the
    // last step. The query may miss it until the next step, so its result is not checked; the step
    // itself must still see the change.
    bool foundBeforeTheStep = true;
  };
  auto sphere = [](PhysicsStage& t, Vec3 at, Entity* parent = nullptr) -> Entity& {
    return t.Sphere("C", at, 0.2f, false, parent);
  };
  auto far = [=](PhysicsStage& t) -> Entity& { return sphere(t, {5, 0, 0}); };
  // Both positions are in world space, so C's local offset is the difference between them when P
  // is neither turned nor scaled.
  auto under = [=](PhysicsStage& t, Vec3 parentAt, Vec3 at) -> Entity& {
    Entity& p = t.world.CreateEntity("P");
    p.SetPosition(parentAt);
    return sphere(t, at, &p);
  };
  // Returns a reference so that a case can assign through it; without the explicit return type the
  // lambda would return a copy.
  auto radius = [](Entity& c) -> float& { return c.GetComponent<SphereCollider>()->radius; };
  const Case cases[] = {
      {"position", far,
       [](Entity& c) {
         c.SetPosition({0.3f, 0, 0});
       }},
      {"local position", far,
       [](Entity& c) {
         c.SetLocalPosition({0.3f, 0, 0});
       }},
      {"translate", far,
       [](Entity& c) {
         c.Translate({-4.7f, 0, 0});
       }},
      {"position and rotation", far,
       [](Entity& c) {
         c.SetPositionAndRotation({0.3f, 0, 0}, Quat::AngleAxis(30, Vec3::Up()));
       }},
      {"rotation turns the offset centre",
       [](PhysicsStage& t) -> Entity& {
         Entity& c = t.Sphere("C", {0, 0, 0}, 0.2f, false);
         // Turned by 90 degrees about Y, the offset points along world -z and the shape sits at
         // (-5, 0, -5). Undoing the turn brings it to the origin while the entity's position stays
         // the same.
         c.GetComponent<Collider>()->center = {5, 0, 0};
         c.SetPosition({-5, 0, 0});  // the shape sits at (0, 0, 0) only when turned
         c.Rotate({0, 90, 0});
         return c;
       },
       [](Entity& c) { c.SetRotation(Quat::Identity()); }},
      {"euler angles",
       [](PhysicsStage& t) -> Entity& {
         Entity& c = t.Sphere("C", {-5, 0, 0}, 0.2f, false);
         // A turn of 90 degrees about Y swings local z onto world x, carrying the shape from (-5,
         // 0, 5) to the origin.
         c.GetComponent<Collider>()->center = {0, 0, 5};
         return c;
       },
       [](Entity& c) {
         c.SetEulerAngles({0, 90, 0});
       }},
      {"local scale moves the centre and grows the sphere",
       [](PhysicsStage& t) -> Entity& {
         Entity& c = t.Sphere("C", {0, 0, 0}, 0.2f, false);
         c.GetComponent<Collider>()->center = {1, 0, 0};
         // The shape starts at x = -3 + 1 = -2. Scaled by 3, its offset becomes 3, which puts it
         // at the origin with a radius of 0.6.
         c.SetPosition({-3, 0, 0});
         return c;
       },
       [](Entity& c) {
         c.SetLocalScale({3, 3, 3});
       }},
      {"parent moves",
       [=](PhysicsStage& t) -> Entity& {
         // C is 1 to the right of P, so moving P to x = -1 puts C at the origin.
         return under(t, {5, 0, 0}, {6, 0, 0});
       },
       [](Entity& c) {
         c.Parent()->SetPosition({-1, 0, 0});
       }},
      {"grandparent turns",
       [=](PhysicsStage& t) -> Entity& {
         Entity& g = t.world.CreateEntity("G");
         g.SetPosition({-2, 0, 0});
         // While G is turned half round, both local offsets of 1 count backwards: -2 - 1 - 1 = -4.
         // Turned back they add up to -2 + 1 + 1 = 0.
         g.SetLocalRotation(Quat::AngleAxis(180, Vec3::Up()));
         Entity& p = t.world.CreateEntity("P", &g);
         p.SetLocalPosition({1, 0, 0});
         Entity& c = sphere(t, {0, 0, 0}, &p);
         c.SetLocalPosition({1, 0, 0});  // at (-4, 0, 0) while G is turned
         return c;
       },
       [](Entity& c) { c.Parent()->Parent()->SetLocalRotation(Quat::Identity()); }},
      {"parent scales",
       [=](PhysicsStage& t) -> Entity& {
         // Scaling P to 0.1 pulls C from x = 2 to x = 0.2 and shrinks its radius to 0.02, well
         // inside T.
         return under(t, {0, 0, 0}, {2, 0, 0});
       },
       [](Entity& c) {
         c.Parent()->SetLocalScale({0.1f, 0.1f, 0.1f});
       }},
      {"new parent, local pose kept",
       [=](PhysicsStage& t) -> Entity& {
         t.world.CreateEntity("Home");
         // C sits right on P, so its local position is zero. Kept under Home, that puts it at
         // Home's place, the origin.
         return under(t, {5, 0, 0}, {5, 0, 0});
       },
       [](Entity& c) { c.SetParent(c.GetWorld().FindByPath("Home"), false); }},
      {"to the root, local pose kept",
       [=](PhysicsStage& t) -> Entity& {
         return under(t, {5, 0, 0}, {5, 0, 0});
       },
       [](Entity& c) {
         // Passing false keeps the local pose, so the world position jumps although no position
         // was set. The local position set next then counts from the origin.
         c.SetParent(nullptr, false);
         c.SetLocalPosition({0.1f, 0, 0});
       }},
      {"radius grows", far, [=](Entity& c) { radius(c) = 5; }, false},
      {"centre", far,
       [](Entity& c) {
         // The entity stays at x = 5 and the offset of -5 brings the shape to the origin.
         c.GetComponent<Collider>()->center = {-5, 0, 0};
       },
       false},
      {"box size",
       [](PhysicsStage& t) -> Entity& {
         return t.Box("C", {5, 0, 0}, {1, 1, 1}, false);
       },
       [](Entity& c) {
         // Half of 10 reaches from x = 5 back to 0, the centre of T.
         c.GetComponent<BoxCollider>()->size = {10, 1, 1};
       },
       false},
      {"enabled since the last step",
       [](PhysicsStage& t) -> Entity& {
         Entity& c = t.Sphere("C", {0.3f, 0, 0}, 0.2f, false);
         c.GetComponent<Collider>()->SetEnabled(false);
         return c;
       },
       [](Entity& c) { c.GetComponent<Collider>()->SetEnabled(true); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // A fresh world for each case, so that T is registered before C and both the events and the
    // query hits come in that order.
    PhysicsStage t;
    Entity& trigger = t.Sphere("T", {0, 0, 0}, 0.5f, true);
    Entity& c = k.make(t);
    std::vector<Collider*> hits;
    EXPECT_EQ(t.Step(), Events{});
    t.world.Physics().OverlapSphere({0, 0, 0}, 0.5f, hits);
    // Shows that C starts out clear of T; otherwise the entry expected later would prove nothing
    // about the change.
    EXPECT_EQ(hits, std::vector<Collider*>{trigger.GetComponent<Collider>()});

    k.change(c);
    std::vector<Collider*> both{trigger.GetComponent<Collider>(), c.GetComponent<Collider>()};
    t.world.Physics().OverlapSphere({0, 0, 0}, 0.5f, hits);
    if (k.foundBeforeTheStep) {
      // Checked before stepping, so the query has to notice the change by itself.
      EXPECT_EQ(hits, both);
    }
    EXPECT_EQ(t.Step(), (Events{"T enter C", "C enter T"}));
    t.world.Physics().OverlapSphere({0, 0, 0}, 0.5f, hits);
    EXPECT_EQ(hits, both);
  }
}

// Bodies move their entities, whatever carries the collider, and with it
// whatever hangs below.
TEST(PhysicsChanges, BodiesMoveWhatHangsBelowThemAndWhatIsAddedLater) {
  struct Case {
    const char* name;
    std::function<void(PhysicsStage&)> make;  // C moves into T at the origin in one step
  };
  // At 50 units per second a step of 0.02 s covers exactly 1 unit, the distance from the usual
  // start at x = -1 to the origin.
  auto body = [](Entity& e, Vec3 velocity) { e.AddComponent<RigidBody>()->velocity = velocity; };
  const Case cases[] = {
      {"a body moves its own collider",
       [=](PhysicsStage& t) {
         body(t.Sphere("C", {-1, 0, 0}, 0.2f, false), {50, 0, 0});
       }},
      {"a parent's body moves a child's collider",
       [=](PhysicsStage& t) {
         Entity& p = t.world.CreateEntity("P");
         p.SetPosition({-1, 0, 0});
         body(p, {50, 0, 0});
         t.Sphere("C", {-1, 0, 0}, 0.2f, false, &p);
       }},
      {"a parent with a collider and a body moves a child's collider",
       [=](PhysicsStage& t) {
         // P's own collider is 9 units away in z, far from T, so only C should report. C's local z
         // of -9 cancels that and leaves it at (-1, 0, 0).
         Entity& p = t.Sphere("P", {-1, 0, 9}, 0.1f, false);
         body(p, {50, 0, 0});
         Entity& c = t.Sphere("C", {0, 0, 0}, 0.2f, false, &p);
         c.SetLocalPosition({0, 0, -9});
       }},
      {"a child's body under a turned, moved parent",
       [=](PhysicsStage& t) {
         Entity& p = t.world.CreateEntity("P");
         p.SetPosition({0, 0, 7});
         p.SetRotation(Quat::AngleAxis(90, Vec3::Up()));
         // The start and the velocity are both in world space, so the parent's turn and offset
         // must not bend the path to the origin.
         body(t.Sphere("C", {-1, 0, 0}, 0.2f, false, &p), {50, 0, 0});
       }},
      {"a move request",
       [](PhysicsStage& t) {
         t.Sphere("C", {-5, 0, 0}, 0.2f, false)
             .AddComponent<RigidBody>()
             ->MovePosition({0.2f, 0, 0});
       }},
      {"a turn request turns the offset centre",
       [](PhysicsStage& t) {
         Entity& c = t.Sphere("C", {-5, 0, 0}, 0.2f, false);
         c.GetComponent<Collider>()->center = {5, 0, 0};
         // With the turn in place the shape is at (-5, 0, -5). The requested identity rotation
         // swings it to the origin while the entity stays put.
         c.Rotate({0, 90, 0});
         c.AddComponent<RigidBody>()->MoveRotation(Quat::Identity());
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    PhysicsStage t;
    t.Sphere("T", {0, 0, 0}, 0.5f, true);
    k.make(t);
    EXPECT_EQ(t.Step(), (Events{"T enter C", "C enter T"}));
  }

  // A body whose entity gains a collider below it after it started moving.
  PhysicsStage t;
  t.Sphere("T", {0, 0, 0}, 0.5f, true);
  Entity& p = t.world.CreateEntity("P");
  p.SetPosition({-2, 0, 0});
  body(p, {50, 0, 0});
  // P moves from x = -2 to -1 with nothing below it to collide. C is then added at P's place and
  // must be carried along by the next step.
  EXPECT_EQ(t.Step(), Events{});
  Entity& c = t.world.CreateEntity("C", &p);
  c.AddComponent<SphereCollider>()->radius = 0.2f;
  c.AddComponent<TriggerLog>();
  EXPECT_EQ(t.Step(), (Events{"T enter C", "C enter T"}));
  EXPECT_NEAR(c.Position().x, 0, 1e-5f);
  // One more unit takes C to x = 1, beyond the 0.5 + 0.2 at which the spheres touch.
  EXPECT_EQ(t.Step(), (Events{"T exit C", "C exit T"}));
}

// An entity moved by hand and then destroyed, with its children, before the
// next step leaves nothing behind that the step or a query would reach.
TEST_F(PhysicsTest, EntitiesMovedAndEndedBeforeTheStepAreForgotten) {
  Sphere("T", {0, 0, 0}, 0.5f, true);
  Entity& p = Sphere("P", {5, 0, 0}, 0.2f, false);
  Entity& child = Sphere("Child", {6, 0, 0}, 0.2f, false, &p);
  Entity& other = Sphere("Other", {7, 0, 0}, 0.2f, false);
  Step();
  // Child, P and Other are all moved into T first, so any of them still remembered from these
  // moves would show up in the query or in the events.
  child.SetPosition({0.1f, 0, 0});
  p.SetPosition({0.2f, 0, 0});
  other.SetPosition({0.3f, 0, 0});
  world.DestroyImmediate(p);
  other.GetComponent<Collider>()->SetEnabled(false);
  std::vector<Collider*> hits;
  world.Physics().OverlapSphere({0, 0, 0}, 0.5f, hits);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0]->GetEntity().Name(), "T");
  EXPECT_EQ(Step(), Events{});
  other.GetComponent<Collider>()->SetEnabled(true);
  // Other kept the place it was moved to before it was disabled, so switching it on is enough to
  // make it enter.
  EXPECT_EQ(Step(), (Events{"T enter Other", "Other enter T"}));
}

// The query against a test of every collider, with colliders moved by hand,
// enabled and disabled since the last step, large ones and far ones.
TEST_F(PhysicsTest, OverlapSphereAgreesWithTestingEveryCollider) {
  // A fixed seed repeats the same scene on each run. Other standard libraries may draw different
  // values, so the expectations are computed from the scene and not written down.
  std::mt19937 rng(11);
  auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  std::vector<Collider*> colliders;
  for (int i = 0; i < 300; ++i) {
    // Every fifth collider is a box. Now and then a box is 30 long or a sphere has radius 9, so
    // that shapes much larger than the rest have to be found from far away.
    Entity& e = i % 5 == 0 ? Box("B", {uni(-12, 12), 0, uni(-12, 12)},
                                 {uni(0.2f, 2), 1, i % 50 == 0 ? 30.0f : uni(0.2f, 2)}, i % 3 == 0)
                           : Sphere("S", {uni(-12, 12), uni(-1, 1), uni(-12, 12)},
                                    i % 60 == 1 ? 9.0f : uni(0.1f, 0.8f), i % 3 == 0);
    e.SetRotation(Quat::AngleAxis(uni(0, 360), Vec3::Up()));
    if (i % 7 == 0) e.AddComponent<RigidBody>()->velocity = {uni(-9, 9), 0, uni(-9, 9)};
    colliders.push_back(e.GetComponent<Collider>());
  }
  // Registration order as seen from here: creation, then each re-enable.
  std::map<const Collider*, int> registered;
  int next = 0;
  for (Collider* c : colliders) registered[c] = next++;
  std::vector<Collider*> hits, expected;
  for (int round = 0; round < 12; ++round) {
    Step();
    for (int k = 0; k < 15; ++k) {
      // The same collider may be drawn more than once in a round, so it can be both moved and
      // switched, or switched back again.
      Collider* c = colliders[rng() % colliders.size()];
      switch (k % 3) {
        case 0:
          c->GetEntity().Translate({uni(-6, 6), 0, uni(-6, 6)});
          break;
        case 1:
          c->GetEntity().SetRotation(Quat::AngleAxis(uni(0, 360), Vec3::Up()));
          break;
        default:
          c->SetEnabled(!c->Enabled());
          // Enabling again makes it the newest registration. A disabled collider keeps its old
          // number, which does no harm because it is left out of expected.
          if (c->Enabled()) registered[c] = next++;
      }
    }
    for (int q = 0; q < 8; ++q) {
      SCOPED_TRACE(testing::Message() << "round " << round << ", query " << q);
      const Vec3 at{uni(-14, 14), uni(-1, 1), uni(-14, 14)};
      // The first query of a round is a single point and the second is wider than the whole
      // starting area; the rest are of ordinary size.
      const float r = q == 0 ? 0 : q == 1 ? 40 : uni(0.1f, 4);
      world.Physics().OverlapSphere(at, r, hits);
      expected.clear();
      for (Collider* c : colliders)
        if (c->Enabled() && OverlapsSphere(c->WorldShape(), at, r)) expected.push_back(c);
      std::sort(expected.begin(), expected.end(),
                [&](Collider* a, Collider* b) { return registered[a] < registered[b]; });
      // Compares order as well as content.
      ASSERT_EQ(hits, expected);
    }
  }
}

// Switches the other entity off in the middle of a dispatch, so that the events still waiting for
// it have to be skipped.
class Deactivate : public Component {
 public:
  void OnTriggerEnter(Collider& other) override { other.GetEntity().SetActive(false); }
};
// Switches off a collider that takes no part in the event being handled, but whose own pair is
// still to come.
class DisableZone2 : public Component {
 public:
  void OnTriggerEnter(Collider&) override {
    GetWorld().FindByPath("Z2")->GetComponent<Collider>()->SetEnabled(false);
  }
};

TEST_F(PhysicsTest, EventsSkipWhatAnEarlierHandlerOfTheDispatchTurnedOff) {
  // Z1 and Z2 register before X, so the pairs go (Z1, X) then (Z2, X), each
  // to the zone's entity first.
  {
    // The zones are 2 apart with radii adding up to 1.8, so they do not touch each other; X
    // overlaps both.
    Entity& z1 = Sphere("Z1", {-1, 0, 0}, 0.9f, true);
    // The helper has already added one logger, so Z1 runs logger, Deactivate, second logger. Only
    // the first line is written: the second logger, X's own handler and the pair (Z2, X) are all
    // skipped once X is inactive.
    z1.AddComponent<Deactivate>();
    z1.AddComponent<TriggerLog>();  // after the deactivation: too late for it
    Sphere("Z2", {1, 0, 0}, 0.9f, true);
    Sphere("X", {0, 0, 0}, 0.5f, false);
    EXPECT_EQ(Step(), (Events{"Z1 enter X"}));
  }
  // Clears the first scene so that the names are free again and FindByPath in the handler finds
  // the new Z2.
  for (auto* e : {"Z1", "Z2", "X"}) world.DestroyImmediate(*world.FindByPath(e));
  {
    Sphere("Z1", {-1, 0, 0}, 0.9f, true).AddComponent<DisableZone2>();
    Sphere("Z2", {1, 0, 0}, 0.9f, true);
    Sphere("X", {0, 0, 0}, 0.5f, false);
    // The pair being dispatched is completed, since both of its colliders are still enabled; the
    // pair (Z2, X) is dropped.
    EXPECT_EQ(Step(), (Events{"Z1 enter X", "X enter Z1"}));
  }
}

TEST_F(PhysicsTest, AFailingTriggerHandlerIsLoggedAndTheOthersStillRun) {
  Entity& level = world.CreateEntity("Level");
  Entity& zone = world.CreateEntity("Zone", &level);
  // Added before the logger, so the exception comes first and must stop neither the logger on the
  // same entity nor the bullet's handler.
  zone.AddComponent<Thrower>();
  zone.AddComponent<BoxCollider>()->isTrigger = true;
  zone.AddComponent<TriggerLog>();
  Sphere("Bullet", {0, 0, 0}, 0.5f, false);
  EXPECT_EQ(Step(), (Events{"Zone enter Bullet", "Bullet enter Zone"}));
  // The log line names the component, the handler and the entity's full path.
  EXPECT_EQ(world.GetLog().Captured(),
            std::vector<std::string>{"Error in Thrower.OnTriggerEnter on 'Level/Zone': boom"});
}

// Records every event as a pair of collider indices, to compare with all pairs.
std::map<const Collider*, int>* gIndex = nullptr;
// Filled with (self, other) as indices into the test's list of colliders. gEnters holds the kind
// of event at the same position, so the two must be cleared together.
std::vector<std::pair<int, int>>* gSeen = nullptr;
std::vector<bool>* gEnters = nullptr;

class PairLog : public Component {
 public:
  void OnTriggerEnter(Collider& other) override { Write(other, true); }
  void OnTriggerExit(Collider& other) override { Write(other, false); }

 private:
  void Write(Collider& other, bool enter) {
    // There is no null check here: the globals must be set before the first tick. GetComponent is
    // unambiguous because these entities carry one collider each, and at() throws for a collider
    // that is not in the map.
    gSeen->push_back({gIndex->at(GetComponent<Collider>()), gIndex->at(&other)});
    gEnters->push_back(enter);
  }
};

TEST_F(PhysicsTest, EventsMatchAnAllPairsCheckOnAMovingMixedScene) {
  std::mt19937 rng(7);
  auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  std::map<const Collider*, int> index;
  std::vector<Collider*> colliders;
  std::vector<RigidBody*> bodies;
  for (int i = 0; i < 400; ++i) {
    Entity& e = world.CreateEntity("E" + std::to_string(i));
    // Mostly small things, some long or huge ones, a far-away cluster.
    float far = i >= 390 ? 3e7f : 0;
    e.SetPosition({uni(-15, 15) + far, uni(-1, 1), uni(-15, 15) + far});
    e.SetRotation(Quat::AngleAxis(uni(0, 360), Vec3{uni(-1, 1), uni(-1, 1), 1}.Normalized()));
    Collider* c;
    if (i % 2) {
      auto* s = e.AddComponent<SphereCollider>();
      s->radius = i % 37 == 0 ? uni(4, 8) : uni(0.1f, 0.8f);
      c = s;
    } else {
      auto* b = e.AddComponent<BoxCollider>();
      b->size = i % 41 == 0 ? Vec3{uni(20, 40), 1, uni(1, 3)}
                            : Vec3{uni(0.2f, 1.5f), uni(0.2f, 1.5f), uni(0.2f, 1.5f)};
      c = b;
    }
    c->isTrigger = i % 4 == 0;
    c->center = {uni(-0.5f, 0.5f), 0, 0};
    e.AddComponent<PairLog>();
    bodies.push_back(e.AddComponent<RigidBody>());
    bodies.back()->velocity = {uni(-20, 20), 0, uni(-20, 20)};
    index[c] = i;
    colliders.push_back(c);
  }
  std::vector<std::pair<int, int>> seen;
  std::vector<bool> enters;
  gIndex = &index;
  gSeen = &seen;
  gEnters = &enters;

  // Registration order as seen from here: creation, then each re-enable.
  std::map<const Collider*, int> registered;
  int nextRegistration = 0;
  for (Collider* c : colliders) registered[c] = nextRegistration++;

  std::set<std::pair<int, int>> overlapping;
  size_t enterCount = 0, exitCount = 0;
  for (int step = 0; step < 30; ++step) {
    SCOPED_TRACE(step);
    // A few colliders leave (their pairs are forgotten) or come back.
    for (int k = 0; k < 6; ++k) {
      Collider* c = colliders[rng() % colliders.size()];
      bool on = !c->Enabled();
      c->SetEnabled(on);
      if (on) {
        registered[c] = nextRegistration++;
      } else {
        int gone = index[c];
        std::erase_if(overlapping, [&](auto p) { return p.first == gone || p.second == gone; });
      }
    }
    // A few turn as they move, by their bodies or their entities, and a few
    // grow or shrink: the rest only move, and their shapes are carried along.
    for (int k = 0; k < 9; ++k) {
      RigidBody* b = bodies[rng() % bodies.size()];
      if (k % 3 == 0) b->MoveRotation(Quat::AngleAxis(uni(10, 80), Vec3::Up()));
      if (k % 3 == 1) b->GetEntity().Rotate({uni(10, 80), uni(10, 80), 0});
      if (k % 3 == 2) b->GetEntity().SetLocalScale(Vec3{1, 1, 1} * uni(0.5f, 2));
    }
    seen.clear();
    enters.clear();
    world.Tick(kStep);
    // Each event reaches both entities, the earlier registered first; the
    // pairs come in registration order.
    ASSERT_EQ(seen.size() % 2, 0u);
    std::pair<int, int> previous{-1, -1};
    for (size_t k = 0; k < seen.size(); k += 2) {
      auto [self, other] = seen[k];
      EXPECT_EQ(seen[k + 1], std::make_pair(other, self));
      std::pair<int, int> order{registered[colliders[self]], registered[colliders[other]]};
      EXPECT_LT(order.first, order.second);
      EXPECT_LT(previous, order);
      previous = order;
      std::pair<int, int> pair = std::minmax(self, other);
      if (enters[k]) {
        EXPECT_TRUE(overlapping.insert(pair).second) << "entered twice";
        ++enterCount;
      } else {
        EXPECT_EQ(overlapping.erase(pair), 1u) << "left without entering";
        ++exitCount;
      }
    }
    std::vector<ColliderShape> shapes;
    for (Collider* c : colliders) shapes.push_back(c->WorldShape());
    std::set<std::pair<int, int>> expected;
    for (size_t i = 0; i < colliders.size(); ++i)
      for (size_t j = i + 1; j < colliders.size(); ++j) {
        if (!colliders[i]->Enabled() || !colliders[j]->Enabled()) continue;
        if (!colliders[i]->isTrigger && !colliders[j]->isTrigger) continue;
        if (Overlaps(shapes[i], shapes[j]))
          expected.insert({static_cast<int>(i), static_cast<int>(j)});
      }
    ASSERT_EQ(overlapping, expected);
    EXPECT_EQ(world.Physics().OverlapCount(), expected.size());
  }
  EXPECT_GT(enterCount, 100u);  // the scene really exercises both kinds of event
  EXPECT_GT(exitCount, 50u);
  gIndex = nullptr;
  gSeen = nullptr;
  gEnters = nullptr;
}

// A body that moves an entity with colliders below it, after those colliders were placed at an
// earlier step and stood still since: the shapes below follow in the same step, so the enter
// and the exit come in the steps of the moves.
TEST(PhysicsChanges, ABodyMovingPlacedCollidersBelowItEntersInTheStepTheyArrive) {
  struct Case {
    const char* name;
    int depth;          // generations between the body and the collider
    bool bodyCollider;  // the body's own entity has a collider too
  };
  const Case cases[] = {
      {"child", 1, false}, {"child of a body with a collider", 1, true}, {"grandchild", 2, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    PhysicsStage t;
    t.Sphere("T", {0, 0, 0}, 0.5f, true);
    Entity& top =
        k.bodyCollider ? t.Sphere("P", {-1, 0, 9}, 0.1f, false) : t.world.CreateEntity("P");
    if (!k.bodyCollider) top.SetPosition({-1, 0, 9});
    auto* body = top.AddComponent<RigidBody>();
    Entity* parent = &top;
    for (int i = 1; i < k.depth; ++i) parent = &t.world.CreateEntity("Between", parent);
    t.Sphere("C", {-1, 0, 0}, 0.2f, false, parent);
    EXPECT_EQ(t.Step(), Events{});  // placed one unit short of T
    EXPECT_EQ(t.Step(), Events{});
    body->MovePosition({0, 0, 9});
    EXPECT_EQ(t.Step(), (Events{"T enter C", "C enter T"}));
    EXPECT_EQ(t.Step(), Events{});
    body->MovePosition({-1, 0, 9});
    EXPECT_EQ(t.Step(), (Events{"T exit C", "C exit T"}));
  }
}

// The sweep looks into the next row from the widest collider's width to the left: a box there
// that starts left of another and reaches back over it pairs with it; one that ends short does
// not, nor does it stop the search. Rows are 8 units deep here (the widest box is 4).
TEST_F(PhysicsTest, TheSweepPairsABoxOfTheNextRowThatReachesBackFromTheLeft) {
  Box("A", {0, 0, 7.6f}, {1, 1, 1}, true);                  // row 0: x -0.5..0.5, z 7.1..8.1
  Box("Short", {-10, 0, 8.25f}, {4, 1, 0.5f}, false);       // row 1: x -12..-8
  Box("Back", {-1.7f, 0, 8.25f}, {4, 1, 0.5f}, false);      // row 1: x -3.7..0.3, z 8..8.5
  Box("Beyond", {0.2f, 0, 8.25f}, {0.2f, 1, 0.5f}, false);  // row 1: x 0.1..0.3
  EXPECT_EQ(Step(), (Events{"A enter Back", "Back enter A", "A enter Beyond", "Beyond enter A"}));
}

// Whether a collider is a trigger is read at every step, not only when it is placed.
TEST_F(PhysicsTest, ACollidersTriggerFlagIsReadAtEveryStep) {
  Sphere("Zone", {0, 0, 0}, 1, false);
  Sphere("Ship", {0.5f, 0, 0}, 0.5f, false);
  EXPECT_EQ(Step(), Events{});
  auto* zone = world.FindByPath("Zone")->GetComponent<Collider>();
  zone->isTrigger = true;
  EXPECT_EQ(Step(), (Events{"Zone enter Ship", "Ship enter Zone"}));
  EXPECT_EQ(Step(), Events{});
  zone->isTrigger = false;
  EXPECT_EQ(Step(), (Events{"Zone exit Ship", "Ship exit Zone"}));
}

TEST_F(PhysicsTest, ADisabledComponentOfAnActiveEntityHearsNoTriggerEvents) {
  Entity& zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
  zone.GetComponent<TriggerLog>()->SetEnabled(false);
  Entity& bullet = Sphere("Bullet", {0, 0, 0}, 0.5f, false);
  EXPECT_EQ(Step(), Events{"Bullet enter Zone"});
  bullet.SetPosition({9, 0, 0});
  EXPECT_EQ(Step(), Events{"Bullet exit Zone"});
}

// An entity moved by hand and destroyed before the next step leaves the list of moved entities
// with it: the step would otherwise write into the memory the entity had. Blocks of an entity's
// size, taken at once after it ends (the allocator hands out the freed one), are filled with a
// pattern that reads as no pose and no children; neither the step nor a query may change it.
TEST_F(PhysicsTest, AStepNeverTouchesTheMemoryOfAnEntityMovedAndThenDestroyed) {
  Sphere("T", {0, 0, 0}, 0.5f, true);
  Entity& moved = Sphere("Moved", {5, 0, 0}, 0.2f, false);
  Step();
  moved.SetPosition({6, 0, 0});
  world.DestroyImmediate(moved);
  using Block = std::array<unsigned char, sizeof(Entity)>;
  std::vector<std::unique_ptr<Block>> blocks;
  for (int i = 0; i < 16; ++i) {
    blocks.push_back(std::make_unique<Block>());
    blocks.back()->fill(0xFE);
  }
  std::vector<Collider*> hits;
  world.Physics().OverlapSphere({0, 0, 0}, 1, hits);
  EXPECT_EQ(hits.size(), 1u);
  EXPECT_EQ(Step(), Events{});
  for (const auto& b : blocks)
    EXPECT_TRUE(std::all_of(b->begin(), b->end(), [](unsigned char v) { return v == 0xFE; }));
}

}  // namespace
}  // namespace sw
