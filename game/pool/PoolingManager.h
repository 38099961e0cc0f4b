#pragma once

// The scene's object pool: copies of templates made once, at creation, and
// handed out in rotation.
//
// A copy is in use while it is active in the scene and free while it is not,
// so giving one back is only deactivating it. Each template has a ring of its
// copies in hand-out order. A request looks at the head alone, the copy handed
// out longest ago: free, it is posed, activated and moved to the tail; still
// in use, it goes to the tail and the request gets a new copy (growable pool)
// or nothing. A request and an immediate return therefore cost a few integer
// lookups and transform writes whatever the pool's size, and allocate nothing
// unless the pool grows.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "game/pool/PoolItem.h"
#include "game/pool/RingQueue.h"

namespace starward {

class PoolingManager : public sw::Component {
 public:
  /// The scene's pool manager: the one created last; reads as missing once it is destroyed.
  static inline sw::Ref<PoolingManager> instance;

  /// The pools to build at creation, in order (scene data).
  std::vector<PoolItem> poolItems;

  /// A copy of the template `obj`, posed at world `pos` and `rot`, then activated (its enable
  /// handlers see the new pose); null when the pool is exhausted and may not grow. Throws
  /// `sw::EngineError` when `obj` is missing, is not a template that a pool lists (a copy is
  /// not its template), or its pool holds no copies.
  sw::Entity* UseObject(sw::Ref<sw::Entity> obj, sw::Vec3 pos, sw::Quat rot);

  /// Deactivates `obj` now when `delay` is 0, else after `delay` seconds of game time counted in
  /// frame steps (a negative delay: now). `obj` need not come from a pool. A delayed return is
  /// never withdrawn, and runs on this manager, so it outlives whoever asked for it. Throws
  /// `sw::EngineError` when `obj` is missing.
  void ReturnObject(sw::Ref<sw::Entity> obj, float delay);

  void OnCreate() override;

 private:
  sw::Routine DelayReturn(sw::Ref<sw::Entity> obj, float delay);
  void PoolInit();
  /// A fresh inactive copy of `obj` under its group.
  sw::Entity& MakeCopy(const sw::Entity& obj, int64_t key);

  // Keyed by the template's instance id.
  std::unordered_map<int64_t, RingQueue<sw::Ref<sw::Entity>>> poolQueue;
  std::unordered_map<int64_t, bool> growableBool;
  std::unordered_map<int64_t, sw::Ref<sw::Entity>> parents;  // the template's group entity
};

}  // namespace starward
