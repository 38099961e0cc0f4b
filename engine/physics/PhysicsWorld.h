#pragma once

// Kinematic bodies, colliders and trigger events of one world.
//
// A step (`Simulate`, then `DispatchTriggers`):
//   1. each rigid body, in registration order, takes its pending move and turn
//      requests, or else moves by velocity × step; the body moves the pose
//      kept here and stores it into its entity;
//   2. each collider's world shape is placed from its entity's pose, which this
//      world keeps for every entity with a collider or a body and refreshes
//      when the entity (or a parent) tells it that its transform changed; a
//      collider whose pose and settings are what they were keeps its shape;
//   3. broadphase, sweep and prune by rows: the ground is cut into rows along z
//      as tall as the largest collider, and the colliders are kept in one list
//      sorted by (row of their lowest z, lowest x). The list persists from step
//      to step and is repaired by insertion sort, which costs little because
//      things move a little per step. Each collider is swept against the later
//      ones of its own row and the overlapping x window of the next row, so the
//      cost follows the number of colliders, not its square, on a plane of any
//      shape. Colliders far larger than the average (big trigger volumes) stay
//      out of the rows and are tested against every other one instead;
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

/// Work done by the last simulation, for benchmarks and diagnostics.
struct PhysicsStepCounters {
  size_t colliders = 0;   // taking part (finite shapes)
  size_t candidates = 0;  // pairs the broadphase looked at
  size_t exactTests = 0;  // pairs whose boxes overlapped, given to the narrow phase
  size_t overlaps = 0;    // overlapping pairs with a trigger
};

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
  /// included, in registration order. Reads the transforms as they are now:
  /// the broadphase's rows give the colliders near the sphere as of the last
  /// step, and those moved or enabled since are tested where they are now.
  /// Throws `std::invalid_argument` for a negative or non-finite radius.
  void OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& out);

  /// Colliders taking part in overlaps now.
  size_t ColliderCount() const { return liveColliders_; }
  /// Overlapping pairs with a trigger, as of the last simulation.
  size_t OverlapCount() const { return lastPairs_.size(); }
  const PhysicsStepCounters& Counters() const { return counters_; }

 private:
  friend class Collider;
  friend class RigidBody;
  friend class Entity;

  // The world pose of an entity that has colliders or bodies here, by slot
  // (Entity::poseSlot_). Only a root's pose is kept in full (its local
  // transform is its world one); other entities' shapes are read from the
  // entity when the pose changed for the step to come.
  struct Pose {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
    Entity* entity = nullptr;  // null while the slot is free
    // The step (step_) that the pose last changed for. Steps wrap around;
    // that can only make a shape be placed once more than needed.
    uint32_t changedAt = 0;
    // The step its rotation or scale last changed for (or any change read from
    // the entity): a root box whose pose only moved keeps its axes.
    uint32_t turnedAt = 0;
    int32_t users = 0;           // colliders and bodies registered on the entity
    int32_t firstCollider = -1;  // its colliders' slots, linked by Proxy::nextOnPose
    bool root = false;           // no parent
    bool simple = false;         // a root with no posed entity below it
  };
  enum class Kind : uint8_t { Sphere, Box, Other };
  // A registered collider, by slot; slots are reused, registration numbers not.
  struct Proxy {
    Collider* collider = nullptr;  // null while the slot is free
    Entity* entity = nullptr;
    uint64_t key = 0;  // registration number; 0 while the slot is free
    // What the shape in shapes_ was placed from: the collider's settings
    // (a sphere's radius in size.x); placed again when these or the pose change.
    Vec3 center, size;
    uint32_t pose = 0;
    int32_t nextOnPose = -1;
    Kind kind = Kind::Other;
    bool shaped = false;  // shapes_ holds a shape placed from the above
    bool stale = false;   // in staleSlots_: its pose changed since the last step
  };
  // What refreshing the sweep list reads of a slot, kept apart and small
  // (half a cache line): the list is in another order than the slots.
  struct alignas(32) SlotBox {
    Aabb bounds;            // this step's
    uint64_t key : 62 = 0;  // as the proxy's (registration numbers stay far below)
    uint64_t trigger : 1 = 0;
    uint64_t placed : 1 = 0;  // finite shape this step
  };
  static_assert(sizeof(SlotBox) == 32);
  struct Body {
    RigidBody* body = nullptr;  // null where one left
    uint32_t pose = 0;
  };
  // A collider's place in the sweep list: what the sweep reads, kept small.
  struct SweepEntry {
    Aabb bounds;
    int32_t row = 0;  // row of bounds.min.z; unplaced entries sort last
    uint32_t slot = 0;
    uint64_t key = 0;
    uint32_t pose = 0;  // the same for colliders of one entity
    bool trigger = false;
    bool placed = false;
    bool large = false;  // tested against all instead of swept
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

  void Register(Collider& c);
  void Unregister(Collider& c);
  void Register(RigidBody& b);
  void Unregister(RigidBody& b);

  uint32_t AcquirePose(Entity& e);
  void ReleasePose(uint32_t pose);
  // Called by entities whose transform (or parent) changed.
  void NoteMoved(Entity& e);
  void ForgetMoved(Entity& e);
  // Refreshes the poses of the entities that moved, and below them.
  void TakeMoves();
  void RefreshPoses(Entity& e);
  void MoveBodies(float dt);
  void PlaceColliders();
  void MergeJoining();  // the newcomers and the row changers into the sweep list
  void FindPairs();
  void TestPair(const SweepEntry& a, const SweepEntry& b);
  void SortPairs();  // by registration numbers
  // Member by member: e's flags were just stored a byte at a time, and a copy
  // of the whole entry would read them back wider than they were written,
  // which stalls the processor for each entry of every step.
  static void Put(SweepEntry& to, const SweepEntry& e) {
    to.bounds.min = e.bounds.min;
    to.bounds.max = e.bounds.max;
    to.row = e.row;
    to.slot = e.slot;
    to.key = e.key;
    to.pose = e.pose;
    to.trigger = e.trigger;
    to.placed = e.placed;
    to.large = e.large;
  }
  static bool Before(const SweepEntry& a, const SweepEntry& b) {
    // Unplaced entries (row INT32_MAX, bounds perhaps NaN) compare equal.
    if (a.row != b.row) return a.row < b.row;
    return a.placed && a.bounds.min.x < b.bounds.min.x;
  }
  void DiffPairs();
  bool Alive(uint32_t slot, uint64_t key) const {
    return slot < proxies_.size() && proxies_[slot].key == key;
  }
  bool Alive(const Pair& p) const { return Alive(p.slotA, p.keyA) && Alive(p.slotB, p.keyB); }
  void Deliver(const Pair& p, bool enter);

  World* world_;

  std::vector<Proxy> proxies_;
  std::vector<ColliderShape> shapes_;  // by slot, read this step
  std::vector<SlotBox> boxes_;         // by slot
  std::vector<uint32_t> freeSlots_;
  uint64_t nextKey_ = 1;
  size_t liveColliders_ = 0;
  // Registered since the last step, joining the sweep list at the next one.
  std::vector<std::pair<uint32_t, uint64_t>> arrivals_;
  bool departed_ = false;  // some collider left since the last step

  // Counts the steps: changes to poses made now are for step step_.
  uint32_t step_ = 0;
  std::vector<Pose> poses_;
  std::vector<uint32_t> freePoses_;
  std::vector<Entity*> moved_;        // since poses were last refreshed; null: forgotten
  std::vector<uint32_t> staleSlots_;  // colliders whose pose changed since the last step

  std::vector<Body> bodies_;  // registration order
  bool bodiesDirty_ = false;

  // Broadphase state, reused every step.
  std::vector<SweepEntry> sweep_;    // sorted by (row, bounds.min.x)
  std::vector<SweepEntry> joining_;  // new ones and ones that changed row
  std::vector<uint32_t> large_;      // positions in sweep_
  float rowHeight_ = 1;              // world units
  float maxWidth_ = 0;               // largest x extent among swept colliders

  PhysicsStepCounters counters_;
  std::vector<Pair> candidates_;  // bounds overlap: for the narrow phase
  std::vector<Pair> pairs_, lastPairs_, pairScratch_;
  std::vector<Event> events_;
  bool dispatching_ = false;

  std::vector<std::pair<uint64_t, Collider*>> queryHits_;
};

}  // namespace sw
