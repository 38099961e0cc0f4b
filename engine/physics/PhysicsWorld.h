#pragma once

// Kinematic bodies, colliders and trigger events of one world.
//
// A step (`Simulate`, then `DispatchTriggers`):
//   1. each rigid body, in registration order, takes its pending move and turn
//      requests, or else moves by velocity × step;
//   2. each collider's world shape is read from its entity's transform;
//   3. broadphase: a uniform grid rebuilt every step by a counting sort of the
//      colliders' cells, with a cell about twice the mean collider size, so the
//      cost follows the number of colliders, not its square. A collider that
//      would cover too many cells is instead tested against every other one;
//   4. narrow phase: exact sphere-sphere, oriented box-box and sphere-box tests,
//      only for pairs with at least one trigger, on different entities;
//   5. the pairs found are sorted by the two colliders' registration numbers and
//      walked together with last step's sorted pairs: a new pair enters, a
//      pair that is gone exits (unless one of its colliders has left meanwhile,
//      which forgets the pair without an event);
//   6. the events are delivered in that order (see `DispatchTriggers`).
// Registration numbers are never reused, so a collider that is disabled and
// enabled again is a new participant: its old pairs can never match again.

#include <cstdint>
#include <vector>

#include "engine/math/Vec3.h"
#include "engine/physics/ColliderShape.h"

namespace sw {

class Collider;
class Entity;
class RigidBody;
class World;

/// Kinematic bodies, colliders and trigger events of one world.
class PhysicsWorld {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// Applies pending move requests, integrates velocities over `dt` (seconds
  /// of game time, the physics step length) and finds the overlaps that began
  /// or ended.
  void Simulate(float dt);
  /// Delivers the trigger events found by `Simulate`, in order of the pairs'
  /// registration numbers: first to every active, enabled component of the
  /// earlier-registered collider's entity, with the other collider, then to
  /// those of the other entity. A pair's event is skipped, or its delivery
  /// stopped, as soon as either collider is no longer registered (it was
  /// disabled, or its entity deactivated or destroyed, by an earlier handler).
  /// A failing handler is logged and ends only that handler.
  void DispatchTriggers();

  /// Replaces the contents of `out` with every enabled collider of an active
  /// entity whose shape overlaps the sphere (touching counts), triggers
  /// included, in registration order. Reads the transforms as they are now.
  /// Throws `std::invalid_argument` for a negative or non-finite radius.
  void OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& out);

  /// Colliders taking part in overlaps now.
  size_t ColliderCount() const { return liveColliders_; }
  /// Overlapping pairs with a trigger, as of the last simulation.
  size_t OverlapCount() const { return lastPairs_.size(); }

 private:
  friend class Collider;
  friend class RigidBody;

  struct Proxy {
    Collider* collider = nullptr;  // null while the slot is free
    Entity* entity = nullptr;
    uint64_t key = 0;  // registration number; 0 while the slot is free
    ColliderShape shape;
    bool trigger = false;
    bool placed = false;     // finite shape this step, so part of the broadphase
    int32_t largeRank = -1;  // index in large_ this step, or -1
  };
  // An overlapping pair, a the collider registered first.
  struct Pair {
    uint64_t keyA, keyB;
    uint32_t slotA, slotB;
    bool operator<(const Pair& o) const { return keyA != o.keyA ? keyA < o.keyA : keyB < o.keyB; }
    bool operator==(const Pair& o) const { return keyA == o.keyA && keyB == o.keyB; }
  };
  struct Event {
    Pair pair;
    bool enter;
  };
  struct CellEntry {
    int32_t x, y, z;
    uint32_t slot;
  };

  void Register(Collider& c);
  void Unregister(Collider& c);
  void Register(RigidBody& b);
  void Unregister(RigidBody& b);

  void MoveBodies(float dt);
  void PlaceColliders();
  void FindPairs();
  void TestPair(uint32_t slotA, uint32_t slotB);
  void DiffPairs();
  bool Alive(uint32_t slot, uint64_t key) const {
    return slot < proxies_.size() && proxies_[slot].key == key;
  }
  bool Alive(const Pair& p) const { return Alive(p.slotA, p.keyA) && Alive(p.slotB, p.keyB); }
  void Deliver(const Pair& p, bool enter);
  int32_t CellOf(float v) const;

  World* world_;

  std::vector<Proxy> proxies_;
  std::vector<uint32_t> freeSlots_;
  uint64_t nextKey_ = 1;
  size_t liveColliders_ = 0;

  std::vector<RigidBody*> bodies_;  // registration order; null where one left
  bool bodiesDirty_ = false;

  // Broadphase scratch, reused every step.
  float inverseCellSize_ = 1;  // cells per world unit this step
  std::vector<CellEntry> entries_, sorted_;
  std::vector<uint32_t> bucketStart_;
  std::vector<uint32_t> large_;

  std::vector<Pair> pairs_, lastPairs_;
  std::vector<Event> events_;
  bool dispatching_ = false;

  std::vector<std::pair<uint64_t, Collider*>> queryHits_;
};

}  // namespace sw
