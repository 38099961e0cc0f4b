#include "game/pool/PoolTypes.h"

#include "engine/scene/Registry.h"
#include "game/pool/PoolItem.h"
#include "game/pool/PoolingManager.h"

namespace starward {

void RegisterPoolTypes(sw::Registry& r) {
  r.Record<PoolItem>("PoolItem")
      .Field("poolObject", &PoolItem::poolObject)
      .Field("poolAmount", &PoolItem::poolAmount)
      .Field("growable", &PoolItem::growable);
  // UseObject and ReturnObject take several arguments, so event lists cannot call them.
  r.Component<PoolingManager>("PoolingManager").Field("poolItems", &PoolingManager::poolItems);
}

}  // namespace starward
