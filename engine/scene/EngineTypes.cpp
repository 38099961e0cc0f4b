#include "engine/scene/EngineTypes.h"

#include "engine/core/Entity.h"
#include "engine/scene/Registry.h"

namespace sw {

void RegisterEngineTypes(Registry& r) {
  r.EntityOperation("SetActive", &Entity::SetActive);
}

}  // namespace sw
