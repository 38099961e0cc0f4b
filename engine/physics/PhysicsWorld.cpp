#include "engine/physics/PhysicsWorld.h"

// Algorithm notes beyond the header's summary:
// - Rows are the first power of two at least as tall as the largest swept
//   collider (in x and z), so two overlapping colliders have lowest-z rows at
//   most one apart, and the row height does not change while sizes stay put,
//   which keeps the list's order from one step to the next.
// - Colliders that joined since the last step are sorted on their own and
//   merged into the list; ones that left are dropped while it is refreshed.
//   Colliders that changed row are taken out and merged back the same way,
//   so the insertion sort only repairs moves along x within rows; should even
//   that come to more than a few moves per entry, the list is sorted outright.
// - Order comes from registration numbers and list order, never from pointer
//   values, so a replayed scene produces the same events in the same order.
// - The list and the scratch vectors keep their capacity: a steady scene
//   allocates nothing.

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace sw {
namespace {

// A collider more than this many times the mean size is "large": it stays out
// of the rows (it would make them tall) and is tested against every other one.
constexpr float kLargeFactor = 8.0f;
constexpr float kMinRowHeight = 1e-3f;
// Rows are clamped here so that far-away colliders cannot overflow them;
// clamping keeps the order of rows, so it costs speed, never pairs.
constexpr float kRowLimit = 1 << 20;
// Insertion sort gives up for a full sort past this many moves per entry.
constexpr size_t kMovesPerEntry = 4;
// Covers the rounding of extents computed as max - min.
constexpr float kSlack = 1.0001f;

bool Finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

float Extent(const Aabb& b) {
  return std::max(b.max.x - b.min.x, b.max.z - b.min.z);
}

// A freed slot of tables indexed alike, or a new one at their end.
template <class First, class... Rest>
uint32_t TakeSlot(std::vector<uint32_t>& freed, First& first, Rest&... rest) {
  if (!freed.empty()) {
    const uint32_t slot = freed.back();
    freed.pop_back();
    return slot;
  }
  const uint32_t slot = static_cast<uint32_t>(first.size());
  first.emplace_back();
  (rest.emplace_back(), ...);
  return slot;
}

}  // namespace

PhysicsWorld::PhysicsWorld(World& world) : world_(&world) {}

PhysicsWorld::~PhysicsWorld() {
  // Colliders, bodies and entities that outlive this (none in a normal
  // shutdown) must not try to reach it later.
  for (Proxy& p : proxies_)
    if (p.collider) p.collider->proxy_ = -1;
  for (Body& b : bodies_)
    if (b.body) b.body->slot_ = -1;
  for (Entity* e : moved_)
    if (e) e->movedAt_ = -1;
  for (Pose& ps : poses_)
    if (ps.entity) ps.entity->poseSlot_ = -1;
  for (Pose& ps : poses_)
    if (ps.entity) ps.entity->AddPosedBelow(-1);
}

// --- poses ---------------------------------------------------------------------

uint32_t PhysicsWorld::AcquirePose(Entity& e) {
  if (e.poseSlot_ >= 0) {
    ++poses_[static_cast<size_t>(e.poseSlot_)].users;
    return static_cast<uint32_t>(e.poseSlot_);
  }
  const uint32_t slot = TakeSlot(freePoses_, poses_);
  Pose& ps = poses_[slot];
  ps = Pose{};
  ps.entity = &e;
  ps.users = 1;
  e.poseSlot_ = static_cast<int32_t>(slot);
  e.AddPosedBelow(1);
  RefreshPoses(e);
  return slot;
}

void PhysicsWorld::ReleasePose(uint32_t slot) {
  Pose& ps = poses_[slot];
  if (--ps.users > 0) return;
  Entity& e = *ps.entity;
  e.poseSlot_ = -1;
  e.AddPosedBelow(-1);
  ps.entity = nullptr;
  ps.firstCollider = -1;
  freePoses_.push_back(slot);
}

void PhysicsWorld::NoteMoved(Entity& e) {
  e.movedAt_ = static_cast<int32_t>(moved_.size());
  moved_.push_back(&e);
}

void PhysicsWorld::ForgetMoved(Entity& e) {
  moved_[static_cast<size_t>(e.movedAt_)] = nullptr;
  e.movedAt_ = -1;
}

void PhysicsWorld::TakeMoves() {
  // Refreshing calls no setter, so the list does not grow meanwhile.
  for (Entity* e : moved_) {
    if (!e) continue;
    e->movedAt_ = -1;
    RefreshPoses(*e);
  }
  moved_.clear();
}

void PhysicsWorld::RefreshPoses(Entity& e) {
  if (e.poseSlot_ >= 0) {
    Pose& ps = poses_[static_cast<size_t>(e.poseSlot_)];
    ps.root = !e.parent_;
    ps.simple = ps.root && e.posedBelow_ == 1;
    if (ps.root) {
      ps.position = e.localPosition_;
      ps.rotation = e.localRotation_;
      ps.scale = e.localScale_;
    }
    ps.changedAt = step_;
    ps.turnedAt = step_;
    for (int32_t at = ps.firstCollider; at >= 0;
         at = proxies_[static_cast<size_t>(at)].nextOnPose) {
      Proxy& p = proxies_[static_cast<size_t>(at)];
      if (p.stale) continue;
      p.stale = true;
      staleSlots_.push_back(static_cast<uint32_t>(at));
    }
  }
  for (const auto& child : e.children_)
    if (child->posedBelow_ != 0) RefreshPoses(*child);
}

// --- registration --------------------------------------------------------------

void PhysicsWorld::Register(Collider& c) {
  if (c.proxy_ >= 0) return;
  const uint32_t slot = TakeSlot(freeSlots_, proxies_, shapes_, boxes_);
  Proxy& p = proxies_[slot];
  p = Proxy{};
  p.collider = &c;
  p.entity = &c.GetEntity();
  p.key = nextKey_++;
  boxes_[slot] = SlotBox{};
  boxes_[slot].key = p.key;
  p.kind = dynamic_cast<const BoxCollider*>(&c)      ? Kind::Box
           : dynamic_cast<const SphereCollider*>(&c) ? Kind::Sphere
                                                     : Kind::Other;
  p.pose = AcquirePose(*p.entity);
  Pose& ps = poses_[p.pose];
  p.nextOnPose = ps.firstCollider;
  ps.firstCollider = static_cast<int32_t>(slot);
  arrivals_.push_back({slot, p.key});
  c.proxy_ = static_cast<int32_t>(slot);
  ++liveColliders_;
}

void PhysicsWorld::Unregister(Collider& c) {
  if (c.proxy_ < 0) return;
  uint32_t slot = static_cast<uint32_t>(c.proxy_);
  // Out of its pose's list of colliders (an entity has a few at most).
  const uint32_t pose = proxies_[slot].pose;
  for (int32_t* at = &poses_[pose].firstCollider; *at >= 0;
       at = &proxies_[static_cast<size_t>(*at)].nextOnPose) {
    if (*at == static_cast<int32_t>(slot)) {
      *at = proxies_[slot].nextOnPose;
      break;
    }
  }
  ReleasePose(pose);
  proxies_[slot] = Proxy{};
  boxes_[slot] = SlotBox{};
  freeSlots_.push_back(slot);
  departed_ = true;
  c.proxy_ = -1;
  --liveColliders_;
}

void PhysicsWorld::Register(RigidBody& b) {
  if (b.slot_ >= 0) return;
  b.slot_ = static_cast<int32_t>(bodies_.size());
  bodies_.push_back({&b, AcquirePose(b.GetEntity())});
}

void PhysicsWorld::Unregister(RigidBody& b) {
  if (b.slot_ < 0) return;
  Body& entry = bodies_[static_cast<size_t>(b.slot_)];
  ReleasePose(entry.pose);
  entry.body = nullptr;
  b.slot_ = -1;
  bodiesDirty_ = true;
}

// --- simulation --------------------------------------------------------------

void PhysicsWorld::Simulate(float dt) {
  TakeMoves();
  MoveBodies(dt);
  TakeMoves();  // bodies of entities with parents or posed children move them by hand
  PlaceColliders();
  FindPairs();
  DiffPairs();
  ++step_;
}

void PhysicsWorld::MoveBodies(float dt) {
  if (bodiesDirty_) {
    bodiesDirty_ = false;
    size_t out = 0;
    for (const Body& b : bodies_) {
      if (!b.body) continue;
      b.body->slot_ = static_cast<int32_t>(out);
      bodies_[out++] = b;
    }
    bodies_.resize(out);
  }
  // A body of a root entity with no posed entity below it moves the pose kept
  // here and stores the result into the entity's transform, the same value
  // its setters would store: the only touch of the entity is that store,
  // fetched ahead like the bodies themselves. Others move their entity
  // through its setters, which tell this world to refresh the poses below.
  const size_t count = bodies_.size();
  for (size_t i = 0; i < count; ++i) {
    if (i + 32 < count) {
      // What is read of a body sits past its component header, in a cache
      // line of its own: that line, not the object's first, is fetched.
      const RigidBody& ahead = *bodies_[i + 32].body;
      __builtin_prefetch(&ahead.velocity);
      __builtin_prefetch(&ahead.hasTurn_);
    }
    if (i + 24 < count) {
      const Pose& ahead = poses_[bodies_[i + 24].pose];
      if (ahead.entity) __builtin_prefetch(&ahead.entity->localPosition_, 1);
    }
    RigidBody& b = *bodies_[i].body;
    Pose& ps = poses_[bodies_[i].pose];
    Entity& e = *ps.entity;
    if (!ps.simple) {
      if (b.hasTurn_) {
        b.hasTurn_ = false;
        e.SetRotation(b.moveRotation_);
      }
      if (b.hasMove_) {
        b.hasMove_ = false;
        e.SetPosition(b.movePosition_);
      } else if (b.velocity != Vec3::Zero()) {
        e.SetPosition(e.Position() + b.velocity * dt);
      }
      continue;
    }
    if (b.hasTurn_) {
      b.hasTurn_ = false;
      ps.rotation = b.moveRotation_;
      e.localRotation_ = ps.rotation;
      ps.changedAt = step_;
      ps.turnedAt = step_;
    }
    if (b.hasMove_) {
      b.hasMove_ = false;
      ps.position = b.movePosition_;
    } else if (b.velocity != Vec3::Zero()) {
      ps.position = ps.position + b.velocity * dt;
    } else {
      continue;
    }
    e.localPosition_ = ps.position;
    ps.changedAt = step_;
  }
}

void PhysicsWorld::PlaceColliders() {
  // In slot order. Each collider's settings are read from the collider (the
  // one touch of memory outside this world, fetched a few slots ahead); its
  // shape is placed again only when they or its entity's pose changed. A
  // root's pose is kept here; other entities' shapes are read from the
  // entity, walking up its parents.
  constexpr size_t kAhead = 8;
  double sizeSum = 0;
  size_t placed = 0;
  const size_t slots = proxies_.size();
  for (size_t slot = 0; slot < slots; ++slot) {
    if (slot + kAhead < slots && proxies_[slot + kAhead].collider) {
      const char* ahead = reinterpret_cast<const char*>(&proxies_[slot + kAhead].collider->center);
      __builtin_prefetch(ahead);
      __builtin_prefetch(ahead + 32);
    }
    Proxy& p = proxies_[slot];
    if (!p.collider) continue;
    if (p.stale) p.stale = false;  // no store where nothing changed
    SlotBox& box = boxes_[slot];
    const Collider& c = *p.collider;
    if (box.trigger != c.isTrigger) box.trigger = c.isTrigger;
    const Vec3 center = c.center;
    Vec3 size;
    if (p.kind == Kind::Box)
      size = static_cast<const BoxCollider&>(c).size;
    else if (p.kind == Kind::Sphere)
      size = {static_cast<const SphereCollider&>(c).radius, 0, 0};
    const Pose& ps = poses_[p.pose];
    // Stores into the proxy only where something changed, so that an unmoved
    // collider's proxy stays clean in the cache.
    const bool resized = !(center == p.center) || !(size == p.size);
    if (resized) {
      p.center = center;
      p.size = size;
    }
    if (!p.shaped || resized || ps.changedAt == step_ || p.kind == Kind::Other) {
      const bool shaped = p.shaped;
      if (!shaped) p.shaped = true;
      ColliderShape& shape = shapes_[slot];
      if (!ps.root || p.kind == Kind::Other) {
        shape = c.WorldShape();
      } else if (shaped && !resized && ps.turnedAt != step_) {
        // Only moved: the axes, half sizes and radius stand, the shape is carried along (the
        // same figures a fresh placement would give).
        shape.MoveTo(ps.position + ps.rotation * Scale(ps.scale, center));
      } else {
        // The root's TransformPoint(center), from the kept pose.
        const Vec3 at = ps.position + ps.rotation * Scale(ps.scale, center);
        shape = p.kind == Kind::Box ? BoxCollider::Place(at, ps.rotation, ps.scale, size)
                                    : SphereCollider::Place(at, ps.scale, size.x);
      }
      box.bounds = shape.bounds;
      box.placed = shape.IsFinite();
    }
    const float extent = box.placed ? Extent(box.bounds) : 0;
    if (!box.placed || !std::isfinite(extent)) continue;
    sizeSum += extent;
    ++placed;
  }
  staleSlots_.clear();
  // Rows: strictly taller than any swept collider even after rounding, so
  // overlapping colliders never sit two rows apart.
  const float largeAbove =
      placed ? static_cast<float>(sizeSum / static_cast<double>(placed)) * kLargeFactor : 0;
  auto isLarge = [&](const Aabb& b) { return !(Extent(b) <= largeAbove); };  // NaN/inf: large
  float tallest = 0, widest = 0;
  for (const SlotBox& b : boxes_) {
    if (!b.placed || isLarge(b.bounds)) continue;
    tallest = std::max(tallest, Extent(b.bounds));
    widest = std::max(widest, b.bounds.max.x - b.bounds.min.x);
  }
  int exponent = 0;
  std::frexp(std::max(tallest * kSlack, kMinRowHeight), &exponent);
  rowHeight_ = std::ldexp(1.0f, exponent);
  maxWidth_ = widest;
  const float perRow = 1.0f / rowHeight_;
  auto update = [&](SweepEntry& e, const SlotBox& b) {
    e.bounds = b.bounds;
    e.trigger = b.trigger;
    e.placed = b.placed;
    e.large = b.placed && isLarge(b.bounds);
    e.row = b.placed ? static_cast<int32_t>(
                           std::clamp(std::floor(b.bounds.min.z * perRow), -kRowLimit, kRowLimit))
                     : INT32_MAX;
  };

  // Refresh the list in place: drop colliders that left, and take out those
  // that changed row (they would travel a whole row in the insertion sort);
  // they join the newcomers to be merged back. The others moved a little in x
  // within their row: each is sorted into the refreshed part as it is written
  // (an insertion sort in the same pass), unless that turns out to be far
  // more work than sorting the list outright.
  joining_.clear();
  const size_t budget = kMovesPerEntry * sweep_.size() + 64;
  size_t moves = 0, out = 0;
  bool inserting = true;
  const size_t listed = sweep_.size();
  for (size_t i = 0; i < listed; ++i) {
    // The boxes are read in list order, not slot order: fetched ahead.
    constexpr size_t kBoxesAhead = 16;
    if (i + kBoxesAhead < listed) __builtin_prefetch(&boxes_[sweep_[i + kBoxesAhead].slot]);
    SweepEntry e = sweep_[i];
    const SlotBox& b = boxes_[e.slot];
    if (departed_ && b.key != e.key) continue;
    int32_t oldRow = e.row;
    update(e, b);
    if (e.row != oldRow) {
      joining_.push_back(e);
      continue;
    }
    size_t at = out++;
    if (inserting) {
      for (; at > 0 && Before(e, sweep_[at - 1]); --at, ++moves) sweep_[at] = sweep_[at - 1];
      inserting = moves <= budget;
    }
    Put(sweep_[at], e);
  }
  sweep_.resize(out);
  if (!inserting) std::sort(sweep_.begin(), sweep_.end(), Before);
  departed_ = false;
  for (auto [slot, key] : arrivals_) {
    if (!Alive(slot, key)) continue;  // left again before its first step
    SweepEntry& e = joining_.emplace_back();
    e.slot = slot;
    e.key = key;
    e.pose = proxies_[slot].pose;
    update(e, boxes_[slot]);
  }
  arrivals_.clear();
  MergeJoining();
}

void PhysicsWorld::MergeJoining() {
  if (joining_.empty()) return;
  const size_t n = sweep_.size();
  // Merge from the back, in place; on ties the list's own entries stay first.
  std::sort(joining_.begin(), joining_.end(), Before);
  size_t i = n, j = joining_.size(), k = n + joining_.size();
  sweep_.resize(k);
  while (j > 0) {
    if (i > 0 && Before(joining_[j - 1], sweep_[i - 1]))
      sweep_[--k] = sweep_[--i];
    else
      sweep_[--k] = joining_[--j];
  }
}

void PhysicsWorld::FindPairs() {
  pairs_.clear();
  large_.clear();
  counters_ = {};
  const size_t n = sweep_.size();
  // Counted in locals: the pairs' vector may alias a member, which would keep them in memory.
  size_t colliders = 0, candidates = 0;
  size_t next = 0;  // cursor into the row after the current one; only moves forward
  for (size_t i = 0; i < n; ++i) {
    const SweepEntry& a = sweep_[i];
    if (!a.placed) break;
    ++colliders;
    if (a.large) {
      large_.push_back(static_cast<uint32_t>(i));
      continue;
    }
    // The later ones of this row whose x range starts within a's.
    for (size_t j = i + 1; j < n; ++j) {
      const SweepEntry& b = sweep_[j];
      if (b.row != a.row || b.bounds.min.x > a.bounds.max.x) break;
      ++candidates;
      if ((a.trigger || b.trigger) && !b.large) TestPair(a, b);
    }
    // The next row, from the first that could reach back to a's x range.
    // In double, with slack: a collider skipped here provably ends before a.
    const double from = double{a.bounds.min.x} - double{maxWidth_} * kSlack;
    if (next <= i) next = i + 1;
    while (next < n && sweep_[next].row == a.row) ++next;
    while (next < n && sweep_[next].row == a.row + 1 && sweep_[next].bounds.min.x < from) ++next;
    for (size_t k = next; k < n; ++k) {
      const SweepEntry& b = sweep_[k];
      if (b.row != a.row + 1 || b.bounds.min.x > a.bounds.max.x) break;
      ++candidates;
      if ((a.trigger || b.trigger) && !b.large) TestPair(a, b);
    }
  }
  // Large ones against everything placed, each pair of two large ones once.
  for (uint32_t at : large_) {
    const SweepEntry& a = sweep_[at];
    for (size_t i = 0; i < n && sweep_[i].placed; ++i) {
      const SweepEntry& b = sweep_[i];
      if (b.large && i <= at) continue;
      ++candidates;
      if (a.trigger || b.trigger) TestPair(a, b);
    }
  }
  counters_.colliders = colliders;
  counters_.candidates = candidates;
  // The narrow phase, apart from the sweep: the shapes sit by slot, in no
  // order the sweep follows, so they are fetched a few pairs ahead.
  constexpr size_t kAhead = 8;
  const size_t tests = candidates_.size();
  counters_.exactTests = tests;
  auto fetch = [&](uint32_t slot) {
    const char* at = reinterpret_cast<const char*>(&shapes_[slot]);
    __builtin_prefetch(at);
    __builtin_prefetch(at + sizeof(ColliderShape) - 1);
  };
  for (size_t k = 0; k < tests; ++k) {
    if (k + kAhead < tests) {
      fetch(candidates_[k + kAhead].slotA);
      fetch(candidates_[k + kAhead].slotB);
    }
    const Pair& c = candidates_[k];
    if (Overlaps(shapes_[c.slotA], shapes_[c.slotB])) pairs_.push_back(c);
  }
  candidates_.clear();
  SortPairs();
  counters_.overlaps = pairs_.size();
}

void PhysicsWorld::SortPairs() {
  // Many pairs: least significant digit first, 11 bits a pass, over the keys'
  // offsets from the smallest (stable passes: b's digits, then a's), so the
  // cost stays linear in the pairs; few: a plain sort.
  constexpr size_t kRadixFrom = 1024;
  constexpr int kDigitBits = 11;
  constexpr uint64_t kDigits = uint64_t{1} << kDigitBits;
  if (pairs_.size() < kRadixFrom) {
    std::sort(pairs_.begin(), pairs_.end());
    return;
  }
  uint64_t lowest = UINT64_MAX, highest = 0;
  for (const Pair& p : pairs_) {
    lowest = std::min(lowest, p.keyA);  // keyA < keyB
    highest = std::max(highest, p.keyB);
  }
  const int bits = std::bit_width(highest - lowest);
  std::array<uint32_t, kDigits> start{};
  pairScratch_.resize(pairs_.size());
  auto pass = [&](uint64_t Pair::*key, int shift) {
    auto digit = [&](const Pair& p) { return ((p.*key - lowest) >> shift) & (kDigits - 1); };
    start.fill(0);
    for (const Pair& p : pairs_) ++start[digit(p)];
    uint32_t at = 0;
    for (uint32_t& s : start) at += std::exchange(s, at);
    for (const Pair& p : pairs_) pairScratch_[start[digit(p)]++] = p;
    pairs_.swap(pairScratch_);
  };
  for (int shift = 0; shift < bits; shift += kDigitBits) pass(&Pair::keyB, shift);
  for (int shift = 0; shift < bits; shift += kDigitBits) pass(&Pair::keyA, shift);
}

void PhysicsWorld::TestPair(const SweepEntry& a, const SweepEntry& b) {
  if (a.pose == b.pose || !a.bounds.Overlaps(b.bounds)) return;
  if (a.key < b.key)
    candidates_.push_back({a.key, b.key, a.slot, b.slot});
  else
    candidates_.push_back({b.key, a.key, b.slot, a.slot});
}

void PhysicsWorld::DiffPairs() {
  size_t i = 0, j = 0;
  while (i < lastPairs_.size() || j < pairs_.size()) {
    if (j == pairs_.size() || (i < lastPairs_.size() && lastPairs_[i] < pairs_[j])) {
      // Gone. A pair whose collider left in between is forgotten silently.
      if (Alive(lastPairs_[i])) events_.push_back({lastPairs_[i], false});
      ++i;
    } else if (i == lastPairs_.size() || pairs_[j] < lastPairs_[i]) {
      events_.push_back({pairs_[j], true});
      ++j;
    } else {
      ++i;
      ++j;
    }
  }
  lastPairs_.swap(pairs_);
}

// --- events --------------------------------------------------------------------

void PhysicsWorld::DispatchTriggers() {
  if (dispatching_) return;
  dispatching_ = true;
  // Handlers may register colliders (growing proxies_) but never add events.
  for (size_t i = 0; i < events_.size(); ++i) Deliver(events_[i].pair, events_[i].enter);
  events_.clear();
  dispatching_ = false;
}

void PhysicsWorld::Deliver(const Pair& pair, bool enter) {
  const char* moment = enter ? "OnTriggerEnter" : "OnTriggerExit";
  for (int side = 0; side < 2; ++side) {
    uint32_t self = side == 0 ? pair.slotA : pair.slotB;
    uint32_t other = side == 0 ? pair.slotB : pair.slotA;
    // Every handler may disable either collider or deactivate either entity;
    // liveness is read from our own table before the entity is touched again.
    for (size_t i = 0;; ++i) {
      if (!Alive(pair)) return;
      Entity& e = *proxies_[self].entity;
      if (i >= e.ComponentCount()) break;
      Component& c = e.ComponentAt(i);
      if (!c.IsActiveAndEnabled()) continue;
      Collider& o = *proxies_[other].collider;
      if (enter)
        world_->Guard(c, moment, [&] { c.OnTriggerEnter(o); });
      else
        world_->Guard(c, moment, [&] { c.OnTriggerExit(o); });
    }
  }
}

// --- queries -------------------------------------------------------------------

void PhysicsWorld::OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& out) {
  if (!std::isfinite(radius) || radius < 0 || !Finite(center))
    throw std::invalid_argument("OverlapSphere needs a finite centre and a finite radius >= 0");
  // Candidates: those the last step's rows hold near the sphere, the large
  // ones, and every collider moved or enabled since (where it is now). Each is
  // tested with its shape as it is now; one found twice counts once.
  TakeMoves();
  const ColliderShape probe = ColliderShape::Sphere(center, radius);
  queryHits_.clear();
  auto test = [&](uint32_t slot, uint64_t key) {
    if (!Alive(slot, key)) return;
    // A collider moved and then unregistered since the last step leaves its slot empty in
    // the stale list.
    Collider* c = proxies_[slot].collider;
    if (!c) return;
    ColliderShape s = c->WorldShape();
    if (!s.IsFinite() || !s.bounds.Overlaps(probe.bounds)) return;
    if (Overlaps(s, probe)) queryHits_.push_back({key, c});
  };
  // A swept collider reaching the sphere starts less than a row below it and
  // less than the widest collider to its left.
  const float perRow = 1.0f / rowHeight_;
  auto rowOf = [&](float z) {
    return static_cast<int32_t>(std::clamp(std::floor(z * perRow), -kRowLimit, kRowLimit));
  };
  const Aabb& reach = probe.bounds;
  const int64_t firstRow = int64_t{rowOf(reach.min.z)} - 1, lastRow = rowOf(reach.max.z);
  const double fromX = double{reach.min.x} - double{maxWidth_} * kSlack;
  auto near = [&](const SweepEntry& e) {
    return e.placed && !e.large && e.bounds.min.x <= reach.max.x && e.bounds.min.x >= fromX;
  };
  if (static_cast<uint64_t>(lastRow - firstRow) > sweep_.size() / 8) {
    // More rows than a search in each would save: one pass.
    for (const SweepEntry& e : sweep_)
      if (near(e) && e.row >= firstRow && e.row <= lastRow) test(e.slot, e.key);
  } else {
    for (int64_t row = firstRow; row <= lastRow; ++row) {
      // The first entry of the row at or after fromX, by the list's own order.
      auto it = std::partition_point(sweep_.begin(), sweep_.end(), [&](const SweepEntry& e) {
        return e.row < row || (e.row == row && e.placed && e.bounds.min.x < fromX);
      });
      for (; it != sweep_.end() && it->row == row && it->bounds.min.x <= reach.max.x; ++it)
        if (near(*it)) test(it->slot, it->key);
    }
  }
  for (uint32_t at : large_) test(sweep_[at].slot, sweep_[at].key);
  for (uint32_t slot : staleSlots_) test(slot, proxies_[slot].key);
  for (auto [slot, key] : arrivals_) test(slot, key);
  std::sort(queryHits_.begin(), queryHits_.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  queryHits_.erase(std::unique(queryHits_.begin(), queryHits_.end(),
                               [](const auto& a, const auto& b) { return a.first == b.first; }),
                   queryHits_.end());
  out.clear();
  for (const auto& hit : queryHits_) out.push_back(hit.second);
}

}  // namespace sw
