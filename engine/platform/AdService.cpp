/*
 * Looks the service up on every call and keeps no pointer, so callers get whichever service is
 * installed at that moment.
 */
#include "engine/platform/AdService.h"

#include <memory>

#include "engine/core/Services.h"
#include "engine/core/World.h"
#include "engine/platform/LocalAdService.h"

namespace sw {

AdService& AdService::Of(World& world) {
  Services& services = world.GetServices();
  if (AdService* installed = services.Find<AdService>()) return *installed;
  return LocalAdService::Install(world, {});
}

}  // namespace sw
