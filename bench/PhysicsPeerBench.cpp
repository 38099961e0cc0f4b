// Our trigger pass against Bullet's btCollisionWorld on the same workload: the
// scene of bench/PhysicsScene.h at 1k, 4k, 16k and 64k colliders.
//
// Ours: one world frame holding one physics step (moving the bodies, reading
// the shapes, broadphase, narrow phase, enter and exit events delivered).
// Bullet's: the same movement by hand, each collider's world shape handed to
// its collision object, then a dynamic-tree broadphase whose pair filter keeps
// only pairs with a trigger (as ours does), the narrow phase, and the pairs
// whose manifolds hold a point at distance <= 0 diffed with the last step's
// into enter and exit events.
//
// First, for every size, both run 20 steps from the same start and must report
// the same enter and exit events step by step (a pair whose distance is within
// float rounding of touching may come out either way: such events are counted
// and printed, not failed); then each size is timed in
// rounds, ours and Bullet's in turn (which goes first changes each round), and
// the ratio Bullet / ours is printed per size as the median over the rounds
// with its lowest and highest. Bullet is the Debian library (libbullet-dev),
// linked only by this bench.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <memory>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "bench/PhysicsScene.h"

namespace {

using namespace sw;
using namespace sw::bench;

// Keeps only pairs of which at least one is a trigger (user index 2 set).
struct TriggerFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    auto* oa = static_cast<btCollisionObject*>(a->m_clientObject);
    auto* ob = static_cast<btCollisionObject*>(b->m_clientObject);
    return oa->getUserIndex2() != 0 || ob->getUserIndex2() != 0;
  }
};

// A Bullet collision world mirroring a scene's colliders, moved by hand.
class BulletSide {
 public:
  explicit BulletSide(int n) : scene(n) {
    world.getPairCache()->setOverlapFilterCallback(&filter);
    for (size_t i = 0; i < scene.colliders.size(); ++i) {
      const Collider& c = *scene.colliders[i];
      const ColliderShape s = c.WorldShape();
      std::unique_ptr<btCollisionShape> shape;
      if (s.kind == ColliderShape::Kind::Sphere)
        shape = std::make_unique<btSphereShape>(s.radius);
      else {
        shape = std::make_unique<btBoxShape>(
            btVector3(s.halfExtents.x, s.halfExtents.y, s.halfExtents.z));
        // Bullet rounds a box's edges by its margin; without one it is the sharp box ours is.
        shape->setMargin(0);
      }
      auto object = std::make_unique<btCollisionObject>();
      object->setCollisionShape(shape.get());
      object->setCollisionFlags(object->getCollisionFlags() |
                                btCollisionObject::CF_NO_CONTACT_RESPONSE);
      object->setUserIndex(static_cast<int>(i));
      object->setUserIndex2(c.isTrigger ? 1 : 0);
      object->setWorldTransform(Transform(s));
      world.addCollisionObject(object.get());
      shapes.push_back(std::move(shape));
      objects.push_back(std::move(object));
    }
  }
  ~BulletSide() {
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }

  static btTransform Transform(const ColliderShape& s) {
    btMatrix3x3 basis = btMatrix3x3::getIdentity();
    if (s.kind == ColliderShape::Kind::Box)
      basis.setValue(s.axis[0].x, s.axis[1].x, s.axis[2].x, s.axis[0].y, s.axis[1].y, s.axis[2].y,
                     s.axis[0].z, s.axis[1].z, s.axis[2].z);
    return btTransform(basis, btVector3(s.center.x, s.center.y, s.center.z));
  }

  // One step; with `events`, the enter and exit events it found, ordered as ours are.
  void Step(std::vector<PairEvent>* events = nullptr) {
    scene.MoveByHand();
    for (size_t i = 0; i < objects.size(); ++i)
      objects[i]->setWorldTransform(Transform(scene.colliders[i]->WorldShape()));
    // Manifolds keep last step's points while they stay near; a trigger wants this step's
    // contacts only, so the points are dropped before the narrow phase finds them afresh.
    btDispatcher& d = *world.getDispatcher();
    for (int m = 0; m < d.getNumManifolds(); ++m) d.getManifoldByIndexInternal(m)->clearManifold();
    world.performDiscreteCollisionDetection();
    pairs.clear();
    for (int m = 0; m < d.getNumManifolds(); ++m) {
      const btPersistentManifold& manifold = *d.getManifoldByIndexInternal(m);
      bool touching = false;
      for (int p = 0; p < manifold.getNumContacts() && !touching; ++p)
        touching = manifold.getContactPoint(p).getDistance() <= 0;
      if (!touching) continue;
      int a = manifold.getBody0()->getUserIndex(), b = manifold.getBody1()->getUserIndex();
      pairs.emplace_back(std::min(a, b), std::max(a, b));
    }
    std::sort(pairs.begin(), pairs.end());
    if (events) {
      events->clear();
      size_t i = 0, j = 0;
      while (i < last.size() || j < pairs.size()) {
        if (j == pairs.size() || (i < last.size() && last[i] < pairs[j])) {
          events->emplace_back(last[i].first, last[i].second, false);
          ++i;
        } else if (i == last.size() || pairs[j] < last[i]) {
          events->emplace_back(pairs[j].first, pairs[j].second, true);
          ++j;
        } else {
          ++i;
          ++j;
        }
      }
    }
    last.swap(pairs);
  }

  PhysicsScene scene;
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &configuration};
  TriggerFilter filter;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<std::pair<int, int>> pairs, last;
};

// A shape grown (or, for a negative `by`, shrunk) by `by` world units on every side.
ColliderShape Grown(ColliderShape s, float by) {
  if (s.kind == ColliderShape::Kind::Sphere)
    s.radius = std::max(0.0f, s.radius + by);
  else
    s.halfExtents = {std::max(0.0f, s.halfExtents.x + by), std::max(0.0f, s.halfExtents.y + by),
                     std::max(0.0f, s.halfExtents.z + by)};
  s.bounds.min = s.bounds.min - Vec3{by, by, by};
  s.bounds.max = s.bounds.max + Vec3{by, by, by};
  return s;
}

// Whether the pair's answer turns on float rounding: the shapes overlap when
// both grow by a few units in the last place of their coordinates and do not
// when both shrink by as much. Bullet computes in float along other paths, so
// such pairs may come out either way on either side.
bool Borderline(const PhysicsScene& scene, int a, int b) {
  const ColliderShape sa = scene.colliders[a]->WorldShape(), sb = scene.colliders[b]->WorldShape();
  const float reach = std::max({std::fabs(sa.center.x), std::fabs(sa.center.z),
                                std::fabs(sb.center.x), std::fabs(sb.center.z), 1.0f});
  const float by = 8 * reach * std::numeric_limits<float>::epsilon();
  return Overlaps(Grown(sa, by), Grown(sb, by)) && !Overlaps(Grown(sa, -by), Grown(sb, -by));
}

// Both sides from the same start, step by step: the same events, apart from
// pairs at a distance within float rounding (then, or at the step before,
// where one side caught up with the other), or a report of the first step
// where they part.
bool SameEvents(int n) {
  constexpr int kSteps = 20;
  std::vector<PairEvent> ours, theirs, differing;
  PhysicsScene scene(n, &ours);
  BulletSide bullet(n);
  std::set<std::pair<int, int>> borderline, wasBorderline;
  size_t total = 0, rounding = 0;
  for (int step = 0; step < kSteps; ++step) {
    ours.clear();
    scene.Step();
    bullet.Step(&theirs);
    differing.clear();
    std::set_symmetric_difference(ours.begin(), ours.end(), theirs.begin(), theirs.end(),
                                  std::back_inserter(differing));
    borderline.clear();
    for (const auto& [a, b, enter] : differing) {
      if (Borderline(scene, a, b) || wasBorderline.count({a, b})) {
        borderline.insert({a, b});
        continue;
      }
      std::printf("%6d colliders: step %d DIFFERENT: %d and %d %s in %s only\n", n, step + 1, a, b,
                  enter ? "enter" : "exit",
                  std::find(ours.begin(), ours.end(), PairEvent{a, b, enter}) != ours.end()
                      ? "ours"
                      : "Bullet's");
      return false;
    }
    rounding += differing.size();
    wasBorderline.swap(borderline);
    total += ours.size();
  }
  std::printf("%6d colliders: the same %zu enter and exit events over %d steps", n, total, kSteps);
  if (rounding) std::printf(", apart from %zu at a distance within float rounding", rounding);
  std::printf("\n");
  return true;
}

template <class F>
double SecondsPerStep(F&& step, int steps) {
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < steps; ++i) step();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / steps;
}

}  // namespace

int main() {
  const int sizes[] = {1000, 4000, 16000, 64000};
  bool same = true;
  std::printf("events, ours against Bullet's btCollisionWorld (Bullet %d)\n", btGetVersion());
  for (int n : sizes) same = SameEvents(n) && same;

  constexpr int kRounds = 7;
  constexpr double kCollidersPerTiming = 1 << 19;
  std::printf(
      "\ntime per step, %d rounds alternating; ratio Bullet / ours: median "
      "[lowest, highest]\n",
      kRounds);
  for (int n : sizes) {
    PhysicsScene ours(n);
    BulletSide bullet(n);
    for (int i = 0; i < kWarmUpSteps; ++i) {
      ours.Step();
      bullet.Step();
    }
    const int steps = std::max(4, static_cast<int>(kCollidersPerTiming / n));
    std::vector<double> ourTimes, theirTimes, ratios;
    for (int round = 0; round < kRounds; ++round) {
      double a = 0, b = 0;
      auto timeOurs = [&] { a = SecondsPerStep([&] { ours.Step(); }, steps); };
      auto timeTheirs = [&] { b = SecondsPerStep([&] { bullet.Step(); }, steps); };
      if (round % 2) {
        timeTheirs();
        timeOurs();
      } else {
        timeOurs();
        timeTheirs();
      }
      ourTimes.push_back(a);
      theirTimes.push_back(b);
      ratios.push_back(b / a);
    }
    std::sort(ourTimes.begin(), ourTimes.end());
    std::sort(theirTimes.begin(), theirTimes.end());
    std::sort(ratios.begin(), ratios.end());
    std::printf(
        "  %6d colliders: ours %9.1f us, Bullet %9.1f us | Bullet / ours %5.2f "
        "[%5.2f, %5.2f]\n",
        n, ourTimes[kRounds / 2] * 1e6, theirTimes[kRounds / 2] * 1e6, ratios[kRounds / 2],
        ratios.front(), ratios.back());
  }
  return same ? 0 : 1;
}
