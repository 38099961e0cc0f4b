#include "engine/platform/AdService.h"

#include <memory>

#include "engine/core/Services.h"
#include "engine/core/World.h"
#include "engine/platform/LocalAdService.h"

namespace sw {

AdService& AdService::Of(World& world) {
  Services& services = world.GetServices();
  if (AdService* installed = services.Find<AdService>()) return *installed;
  // The service lives in the world's services, so the world's time outlives it.
  const TimeState* time = &world.Time();
  auto local = std::make_shared<LocalAdService>([time] { return time->unscaledTime; });
  local->SetFrameClock([&world] { return static_cast<std::uint64_t>(world.FrameCount()); });
  AdService& service = *local;
  services.Set<AdService>(std::move(local));
  return service;
}

}  // namespace sw
