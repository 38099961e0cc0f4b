#include "app/starward/PlatformHooks.h"

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/Registry.h"
#include "game/GameTypes.h"

namespace sw {

void RegisterAllTypes(Registry& r) {
  RegisterEngineTypes(r);
  starward::RegisterGameTypes(r);
}

void SeedGameplay(uint64_t) {}

void SetPersistentDataDirectory(const std::string&) {}

void InstallClock(World&, const std::string&) {}

void SetClock(World&, const std::string&) {}

void AdvanceClock(World&, double) {}

bool ClickWidget(Entity& entity) {
  // A click presses every component of the entity that registers a "Click"
  // operation, in component order.
  const Registry& registry = Registry::Instance();
  bool pressed = false;
  for (size_t i = 0; i < entity.ComponentCount(); ++i) {
    Component& c = entity.ComponentAt(i);
    const ComponentInfo* info = registry.FindComponent(c.Type());
    const RegisteredOperation* click = info ? info->FindOperation("Click") : nullptr;
    if (!click || !c.IsActiveAndEnabled()) continue;
    pressed = true;
    entity.GetWorld().Guard(c, "Click", [&] { click->invoke(c, {}); });
  }
  return pressed;
}

}  // namespace sw
