/*
 * Draws a batch of copies from the pool and can schedule their return in the same pass.
 */
#include "game/level/CreateObject.h"

#include "engine/math/Quat.h"
#include "game/pool/PoolingManager.h"

namespace starward {

void CreateObject::Create() {
  const sw::Vec3 at = GetEntity().Position();
  position = {at.x, 0, at.z};
  PoolingManager& pool = *PoolingManager::instance;
  for (int32_t i = 0; i < createAmount; ++i) {
    sw::Entity* copy = pool.UseObject(objectToCreate, position, sw::Quat::Identity());
    if (!copy) continue;
    // The delay goes to the pool, so no timer is kept here.
    if (autoDestroy) pool.ReturnObject(copy, timeToDestroy);
  }
}

}  // namespace starward
