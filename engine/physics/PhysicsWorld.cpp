#include "engine/physics/PhysicsWorld.h"

// Algorithm notes beyond the header's summary:
// - Grid cells are hashed into a table of at least twice as many buckets as
//   there are cell entries and counting-sorted into it, so building costs one
//   pass over the entries and allocates nothing once the vectors have grown.
//   Hash collisions only put several cells in one bucket; entries are compared
//   by their exact cell before a pair is tested.
// - A pair whose boxes share several cells is tested only in the cell that
//   holds the low corner of the boxes' intersection, so it is found once.
// - Order comes from registration numbers and slot order, never from pointer
//   values, so a replayed scene produces the same events in the same order.

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace sw {
namespace {

// A collider covering more cells than this is tested against every other
// collider instead of being entered into each cell (large trigger volumes).
constexpr int64_t kMaxCellsPerCollider = 64;
// Cell coordinates are clamped here so that far-away colliders cannot overflow
// them; clamping keeps the order of cells, so it costs speed, never pairs.
constexpr float kCellLimit = 1 << 20;
// Cell edge relative to the mean collider size.
constexpr float kCellPerMeanSize = 2.0f;
constexpr float kMinCellSize = 1e-3f;

uint32_t HashCell(int32_t x, int32_t y, int32_t z) {
  uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
               static_cast<uint32_t>(z) * 83492791u;
  h ^= h >> 16;
  h *= 0x85ebca6bu;
  h ^= h >> 13;
  return h;
}

bool Finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

PhysicsWorld::PhysicsWorld(World& world) : world_(&world) {}

PhysicsWorld::~PhysicsWorld() {
  // Colliders and bodies that outlive this (none in a normal shutdown) must
  // not try to leave it later.
  for (Proxy& p : proxies_)
    if (p.collider) p.collider->proxy_ = -1;
  for (RigidBody* b : bodies_)
    if (b) b->slot_ = -1;
}

// --- registration --------------------------------------------------------------

void PhysicsWorld::Register(Collider& c) {
  if (c.proxy_ >= 0) return;
  uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<uint32_t>(proxies_.size());
    proxies_.emplace_back();
  }
  Proxy& p = proxies_[slot];
  p = Proxy{};
  p.collider = &c;
  p.entity = &c.GetEntity();
  p.key = nextKey_++;
  c.proxy_ = static_cast<int32_t>(slot);
  ++liveColliders_;
}

void PhysicsWorld::Unregister(Collider& c) {
  if (c.proxy_ < 0) return;
  uint32_t slot = static_cast<uint32_t>(c.proxy_);
  proxies_[slot] = Proxy{};
  freeSlots_.push_back(slot);
  c.proxy_ = -1;
  --liveColliders_;
}

void PhysicsWorld::Register(RigidBody& b) {
  if (b.slot_ >= 0) return;
  b.slot_ = static_cast<int32_t>(bodies_.size());
  bodies_.push_back(&b);
}

void PhysicsWorld::Unregister(RigidBody& b) {
  if (b.slot_ < 0) return;
  bodies_[static_cast<size_t>(b.slot_)] = nullptr;
  b.slot_ = -1;
  bodiesDirty_ = true;
}

// --- simulation --------------------------------------------------------------

void PhysicsWorld::Simulate(float dt) {
  MoveBodies(dt);
  PlaceColliders();
  FindPairs();
  DiffPairs();
}

void PhysicsWorld::MoveBodies(float dt) {
  if (bodiesDirty_) {
    bodiesDirty_ = false;
    size_t out = 0;
    for (RigidBody* b : bodies_) {
      if (!b) continue;
      b->slot_ = static_cast<int32_t>(out);
      bodies_[out++] = b;
    }
    bodies_.resize(out);
  }
  for (RigidBody* b : bodies_) {
    Entity& e = b->GetEntity();
    if (b->hasTurn_) {
      b->hasTurn_ = false;
      e.SetRotation(b->moveRotation_);
    }
    if (b->hasMove_) {
      b->hasMove_ = false;
      e.SetPosition(b->movePosition_);
    } else if (b->velocity != Vec3::Zero()) {
      e.SetPosition(e.Position() + b->velocity * dt);
    }
  }
}

void PhysicsWorld::PlaceColliders() {
  double sizeSum = 0;
  size_t placed = 0;
  for (Proxy& p : proxies_) {
    if (!p.collider) continue;
    p.shape = p.collider->WorldShape();
    p.trigger = p.collider->isTrigger;
    p.placed = p.shape.IsFinite();
    p.largeRank = -1;
    if (!p.placed) continue;
    Vec3 s = p.shape.bounds.Size();
    float size = std::max({s.x, s.y, s.z});
    if (!std::isfinite(size)) continue;  // boxes near the float range; they go to large_
    sizeSum += size;
    ++placed;
  }
  float cell =
      placed ? static_cast<float>(sizeSum / static_cast<double>(placed)) * kCellPerMeanSize : 1.0f;
  inverseCellSize_ = 1.0f / std::max(cell, kMinCellSize);
}

int32_t PhysicsWorld::CellOf(float v) const {
  float c = std::clamp(std::floor(v * inverseCellSize_), -kCellLimit, kCellLimit);
  return static_cast<int32_t>(c);
}

void PhysicsWorld::FindPairs() {
  entries_.clear();
  large_.clear();
  pairs_.clear();
  for (uint32_t slot = 0; slot < proxies_.size(); ++slot) {
    Proxy& p = proxies_[slot];
    if (!p.placed) continue;
    const Aabb& b = p.shape.bounds;
    int32_t x0 = CellOf(b.min.x), x1 = CellOf(b.max.x);
    int32_t y0 = CellOf(b.min.y), y1 = CellOf(b.max.y);
    int32_t z0 = CellOf(b.min.z), z1 = CellOf(b.max.z);
    int64_t cells = int64_t{x1 - x0 + 1} * (y1 - y0 + 1) * (z1 - z0 + 1);
    if (cells > kMaxCellsPerCollider) {
      p.largeRank = static_cast<int32_t>(large_.size());
      large_.push_back(slot);
      continue;
    }
    for (int32_t z = z0; z <= z1; ++z)
      for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x) entries_.push_back({x, y, z, slot});
  }

  // Counting sort of the entries by bucket. After the scatter, bucketStart_[b]
  // is the end of bucket b (and so the start of bucket b + 1).
  size_t buckets = 64;
  while (buckets < entries_.size() * 2) buckets <<= 1;
  const uint32_t mask = static_cast<uint32_t>(buckets - 1);
  bucketStart_.assign(buckets, 0);
  for (const CellEntry& e : entries_) ++bucketStart_[HashCell(e.x, e.y, e.z) & mask];
  uint32_t start = 0;
  for (uint32_t& s : bucketStart_) {
    uint32_t count = s;
    s = start;
    start += count;
  }
  sorted_.resize(entries_.size());
  for (const CellEntry& e : entries_) sorted_[bucketStart_[HashCell(e.x, e.y, e.z) & mask]++] = e;

  uint32_t begin = 0;
  for (uint32_t end : bucketStart_) {
    for (uint32_t i = begin; i < end; ++i) {
      const CellEntry& ei = sorted_[i];
      const Proxy& a = proxies_[ei.slot];
      for (uint32_t j = i + 1; j < end; ++j) {
        const CellEntry& ej = sorted_[j];
        if (ej.x != ei.x || ej.y != ei.y || ej.z != ei.z) continue;
        const Proxy& b = proxies_[ej.slot];
        if (!a.trigger && !b.trigger) continue;
        if (a.entity == b.entity || !a.shape.bounds.Overlaps(b.shape.bounds)) continue;
        const Aabb& ba = a.shape.bounds;
        const Aabb& bb = b.shape.bounds;
        if (CellOf(std::max(ba.min.x, bb.min.x)) != ei.x ||
            CellOf(std::max(ba.min.y, bb.min.y)) != ei.y ||
            CellOf(std::max(ba.min.z, bb.min.z)) != ei.z)
          continue;  // found in the cell that owns the pair
        TestPair(ei.slot, ej.slot);
      }
    }
    begin = end;
  }

  for (size_t rank = 0; rank < large_.size(); ++rank) {
    uint32_t slotA = large_[rank];
    for (uint32_t slotB = 0; slotB < proxies_.size(); ++slotB) {
      const Proxy& b = proxies_[slotB];
      if (!b.placed) continue;
      if (b.largeRank >= 0 && static_cast<size_t>(b.largeRank) <= rank) continue;
      const Proxy& a = proxies_[slotA];
      if (!a.trigger && !b.trigger) continue;
      if (a.entity == b.entity || !a.shape.bounds.Overlaps(b.shape.bounds)) continue;
      TestPair(slotA, slotB);
    }
  }
  std::sort(pairs_.begin(), pairs_.end());
}

void PhysicsWorld::TestPair(uint32_t slotA, uint32_t slotB) {
  const Proxy& a = proxies_[slotA];
  const Proxy& b = proxies_[slotB];
  if (!Overlaps(a.shape, b.shape)) return;
  if (a.key < b.key)
    pairs_.push_back({a.key, b.key, slotA, slotB});
  else
    pairs_.push_back({b.key, a.key, slotB, slotA});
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
  // Transforms may have changed since the last step, so every collider's shape
  // is read afresh: a linear pass over the registered colliders.
  const ColliderShape probe = ColliderShape::Sphere(center, radius);
  queryHits_.clear();
  for (const Proxy& p : proxies_) {
    if (!p.collider) continue;
    ColliderShape s = p.collider->WorldShape();
    if (!s.IsFinite() || !s.bounds.Overlaps(probe.bounds)) continue;
    if (Overlaps(s, probe)) queryHits_.push_back({p.key, p.collider});
  }
  std::sort(queryHits_.begin(), queryHits_.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  out.clear();
  for (const auto& hit : queryHits_) out.push_back(hit.second);
}

}  // namespace sw
