/*
 * Gives a world without a motor service a do-nothing one, kept in its services so that later calls
 * find it.
 */
#include "engine/platform/Haptics.h"

#include <memory>

#include "engine/core/Services.h"
#include "engine/core/World.h"

namespace sw {

Haptics& Haptics::Of(World& world) {
  Services& services = world.GetServices();
  if (Haptics* installed = services.Find<Haptics>()) return *installed;
  auto none = std::make_shared<NullHaptics>();
  Haptics& haptics = *none;
  services.Set<Haptics>(std::move(none));
  return haptics;
}

}  // namespace sw
