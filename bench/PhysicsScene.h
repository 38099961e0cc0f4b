#pragma once

// The physics benches' scene: n colliders on the ground plane in a square
// whose area grows with n (kAreaPerCollider square units each), half spheres
// and half turned boxes, every tenth a larger trigger (an enemy), the rest
// small solid bullets. Every collider has a rigid body with a velocity along
// the plane; the velocities reverse every kReverseEvery steps so the bodies
// stay in their square and the density stays what it was.

#include <cmath>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace sw::bench {

constexpr float kStep = 0.02f;
constexpr float kAreaPerCollider = 2.0f;  // square units per collider
constexpr int kReverseEvery = 25;         // steps
constexpr int kWarmUpSteps = 30;

// One trigger event as the cross-check compares them: the two colliders by
// creation index, lower first, and whether the pair entered.
using PairEvent = std::tuple<int, int, bool>;

// Records the events of its entity's collider, once per pair: from the side
// of the lower index, which the world registered first.
class EventRecorder : public Component {
 public:
  int index = 0;
  std::vector<PairEvent>* out = nullptr;
  void OnTriggerEnter(Collider& other) override { Record(other, true); }
  void OnTriggerExit(Collider& other) override { Record(other, false); }

 private:
  void Record(Collider& other, bool enter) {
    const int o = other.GetEntity().GetComponent<EventRecorder>()->index;
    if (index < o) out->emplace_back(index, o, enter);
  }
};

class PhysicsScene {
 public:
  explicit PhysicsScene(int n, std::vector<PairEvent>* record = nullptr) {
    world.GetLog().SetEcho(false);
    world.CreateScene("Bench");
    world.Time().fixedDeltaTime = kStep;
    std::mt19937 rng(1234);
    auto uni = [&](float lo, float hi) {
      return std::uniform_real_distribution<float>(lo, hi)(rng);
    };
    const float half = std::sqrt(n * kAreaPerCollider) * 0.5f;
    for (int i = 0; i < n; ++i) {
      Entity& e = world.CreateEntity("C");
      e.SetPosition({uni(-half, half), uni(-0.1f, 0.1f), uni(-half, half)});
      e.SetRotation(Quat::AngleAxis(uni(0, 360), Vec3::Up()));
      bool enemy = i % 10 == 0;
      Collider* c;
      if (i % 2) {
        auto* s = e.AddComponent<SphereCollider>();
        s->radius = enemy ? uni(0.5f, 1.0f) : uni(0.1f, 0.3f);
        c = s;
      } else {
        auto* b = e.AddComponent<BoxCollider>();
        b->size = enemy ? Vec3{uni(1, 2), 0.5f, uni(1, 2)} : Vec3{0.2f, 0.2f, uni(0.3f, 0.6f)};
        c = b;
      }
      c->isTrigger = enemy;
      colliders.push_back(c);
      auto* body = e.AddComponent<RigidBody>();
      float speed = enemy ? uni(1, 3) : uni(3, 8);
      float heading = uni(0, 6.2831853f);
      body->velocity = {std::cos(heading) * speed, 0, std::sin(heading) * speed};
      bodies.push_back(body);
      if (record) {
        auto* r = e.AddComponent<EventRecorder>();
        r->index = i;
        r->out = record;
      }
    }
  }

  void Reverse() {
    for (RigidBody* b : bodies) b->velocity = -b->velocity;
  }

  // One world frame holding exactly one physics step.
  void Step() {
    world.Tick(kStep);
    if (++steps % kReverseEvery == 0) Reverse();
  }

  // The movement of a step, done here instead of by the physics world.
  void MoveByHand() {
    for (RigidBody* b : bodies) {
      Entity& e = b->GetEntity();
      e.SetPosition(e.Position() + b->velocity * kStep);
    }
    if (++steps % kReverseEvery == 0) Reverse();
  }

  // The same movement and shape reading as a step, then every pair tested;
  // with `pairs`, the overlapping ones are listed there by creation index.
  size_t BruteForceStep(std::vector<std::pair<int, int>>* pairs = nullptr) {
    MoveByHand();
    shapes.clear();
    triggers.clear();
    for (Collider* c : colliders) {
      shapes.push_back(c->WorldShape());
      triggers.push_back(c->isTrigger);
    }
    size_t found = 0;
    for (size_t i = 0; i < shapes.size(); ++i) {
      const bool ti = triggers[i];
      for (size_t j = i + 1; j < shapes.size(); ++j) {
        if (!ti && !triggers[j]) continue;
        if (!shapes[i].bounds.Overlaps(shapes[j].bounds)) continue;
        if (!Overlaps(shapes[i], shapes[j])) continue;
        ++found;
        if (pairs) pairs->emplace_back(static_cast<int>(i), static_cast<int>(j));
      }
    }
    return found;
  }

  World world;
  std::vector<Collider*> colliders;
  std::vector<RigidBody*> bodies;
  std::vector<ColliderShape> shapes;
  std::vector<char> triggers;
  int steps = 0;
};

}  // namespace sw::bench
