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
#include <ctime>
#include <iterator>
#include <limits>
#include <memory>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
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

// Bullet as it comes, or with its sphere-box algorithm registered for sphere-box pairs.
enum class BulletSetUp { Default, SphereBox };

const char* Name(BulletSetUp s) {
  return s == BulletSetUp::Default ? "default" : "sphere-box";
}

// A Bullet collision world mirroring a scene's colliders, moved by hand.
class BulletSide {
 public:
  BulletSide(int n, BulletSetUp setUp) : scene(n) {
    if (setUp == BulletSetUp::SphereBox) {
      // Bullet's own sphere-box test, which its default configuration leaves out (those pairs
      // then go through its general convex test).
      boxSphere.m_swapped = true;
      dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
                                             &sphereBox);
      dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE,
                                             &boxSphere);
    }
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
  btSphereBoxCollisionAlgorithm::CreateFunc sphereBox, boxSphere;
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
bool SameEvents(int n, BulletSetUp setUp) {
  constexpr int kSteps = 20;
  std::vector<PairEvent> ours, theirs, differing;
  PhysicsScene scene(n, &ours);
  BulletSide bullet(n, setUp);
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
      std::printf("  %-10s %6d colliders: step %d DIFFERENT: %d and %d %s in %s only\n",
                  Name(setUp), n, step + 1, a, b, enter ? "enter" : "exit",
                  std::find(ours.begin(), ours.end(), PairEvent{a, b, enter}) != ours.end()
                      ? "ours"
                      : "Bullet's");
      return false;
    }
    rounding += differing.size();
    wasBorderline.swap(borderline);
    total += ours.size();
  }
  std::printf("  %-10s %6d colliders: the same %zu enter and exit events over %d steps",
              Name(setUp), n, total, kSteps);
  if (rounding) std::printf(", apart from %zu at a distance within float rounding", rounding);
  std::printf("\n");
  return true;
}

// Seconds of this thread's CPU time: what the machine's other work does not add to.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

struct Timing {
  double wall = 0, cpu = 0;  // seconds per step
};

template <class F>
Timing PerStep(F&& step, int steps) {
  const auto w0 = std::chrono::steady_clock::now();
  const double c0 = ThreadSeconds();
  for (int i = 0; i < steps; ++i) step();
  const double cpu = ThreadSeconds() - c0;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
  return {wall / steps, cpu / steps};
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main() {
  const int sizes[] = {1000, 4000, 16000, 64000};
  const BulletSetUp setUps[] = {BulletSetUp::Default, BulletSetUp::SphereBox};
  bool same = true;
  std::printf("events, ours against Bullet's btCollisionWorld (Bullet %d)\n", btGetVersion());
  for (BulletSetUp setUp : setUps)
    for (int n : sizes) same = SameEvents(n, setUp) && same;

  // Each round times ours and both Bullet set-ups once, in an order that turns
  // round by round, so each ratio is taken within a round; the thread's CPU
  // time is the one compared (a descheduled moment is not the step's cost).
  constexpr int kRounds = 9;
  constexpr double kCollidersPerTiming = 1 << 19;
  std::printf(
      "\ntime per step (thread CPU; wall in brackets), %d rounds in turn; "
      "ours / Bullet: median [lowest, highest], target 0.20 or less\n",
      kRounds);
  bool met = true;
  for (int n : sizes) {
    PhysicsScene ours(n);
    BulletSide plain(n, BulletSetUp::Default), sphereBox(n, BulletSetUp::SphereBox);
    for (int i = 0; i < kWarmUpSteps; ++i) {
      ours.Step();
      plain.Step();
      sphereBox.Step();
    }
    const int steps = std::max(4, static_cast<int>(kCollidersPerTiming / n));
    std::vector<Timing> times[3];
    std::vector<double> ratios[2];
    for (int round = 0; round < kRounds; ++round) {
      Timing t[3];
      auto run = [&](int which) {
        if (which == 0) t[0] = PerStep([&] { ours.Step(); }, steps);
        if (which == 1) t[1] = PerStep([&] { plain.Step(); }, steps);
        if (which == 2) t[2] = PerStep([&] { sphereBox.Step(); }, steps);
      };
      for (int k = 0; k < 3; ++k) run((round + k) % 3);
      for (int k = 0; k < 3; ++k) times[k].push_back(t[k]);
      ratios[0].push_back(t[0].cpu / t[1].cpu);
      ratios[1].push_back(t[0].cpu / t[2].cpu);
    }
    auto cpu = [&](int k) {
      std::vector<double> v;
      for (const Timing& t : times[k]) v.push_back(t.cpu);
      return Median(v) * 1e6;
    };
    auto wall = [&](int k) {
      std::vector<double> v;
      for (const Timing& t : times[k]) v.push_back(t.wall);
      return Median(v) * 1e6;
    };
    std::printf("  %6d colliders: ours %9.1f us (%9.1f)\n", n, cpu(0), wall(0));
    for (int b = 0; b < 2; ++b) {
      std::sort(ratios[b].begin(), ratios[b].end());
      const double median = ratios[b][kRounds / 2];
      met = met && median <= 0.2;
      std::printf(
          "         Bullet, %-10s %9.1f us (%9.1f) | ours / Bullet %5.3f [%5.3f, %5.3f]%s\n",
          Name(setUps[b]), cpu(b + 1), wall(b + 1), median, ratios[b].front(), ratios[b].back(),
          median <= 0.2 ? "" : "  over 0.20");
    }
  }
  std::printf("\nevents %s; ours at 0.20 of Bullet's time or less at every size and set-up: %s\n",
              same ? "the same" : "DIFFERENT", met ? "yes" : "NO");
  return same ? 0 : 1;
}
