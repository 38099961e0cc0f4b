#include "app/starward/PlatformHooks.h"

#include <memory>
#include <stdexcept>

#include "engine/core/Entity.h"
#include "engine/core/Services.h"
#include "engine/core/World.h"
#include "engine/io/Clock.h"
#include "engine/io/DateTime.h"
#include "engine/io/Files.h"
#include "engine/math/Random.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/Registry.h"
#include "game/GameTypes.h"

namespace sw {
namespace {

ManualClock& RunClock(World& world) {
  ManualClock* clock = world.GetServices().Find<ManualClock>();
  if (!clock) throw std::logic_error("the run has no clock");
  return *clock;
}

DateTime ParseLocal(const std::string& text) {
  // The local clock's times are local times, whatever the text's suffix.
  DateTime parsed = DateTime::ParseIso(text);
  return DateTime(parsed.Ticks(), DateTimeKind::Local);
}

}  // namespace

void RegisterAllTypes(Registry& r) {
  RegisterEngineTypes(r);
  starward::RegisterGameTypes(r);
}

void SeedGameplay(uint64_t seed) {
  seedRandom(seed);
}

void SetPersistentDataDirectory(const std::string& directory) {
  SetDataDirectory(directory);
}

void InstallClock(World& world, const std::string& dateTime) {
  auto clock = dateTime.empty() ? std::make_shared<ManualClock>()
                                : std::make_shared<ManualClock>(ParseLocal(dateTime));
  // Game code asks for the Clock; the runner moves the ManualClock behind it.
  world.GetServices().Set<Clock>(clock);
  world.GetServices().Set<ManualClock>(clock);
}

void SetClock(World& world, const std::string& dateTime) {
  RunClock(world).Set(ParseLocal(dateTime));
}

void AdvanceClock(World& world, double seconds) {
  RunClock(world).Advance(seconds);
}

bool ClickWidget(Entity& entity) {
  // A click presses every active component of the entity that registers a
  // "Click" operation (buttons, ClickTarget), in component order.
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
