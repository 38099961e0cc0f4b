#include "engine/render/DebugDraw.h"

#include <memory>

#include "engine/core/Services.h"
#include "engine/core/World.h"

namespace sw {
namespace {
struct DebugDrawHookAdded {};
}  // namespace

DebugDraw& DebugDraw::Of(World& world) {
  Services& services = world.GetServices();
  if (!services.Find<DebugDrawHookAdded>()) {
    services.Set(std::make_shared<DebugDrawHookAdded>());
    // Looks the collector up each frame, so whichever one is installed is cleared.
    world.AddPreFrameHook(kPreFrameOrder, [&world] {
      if (DebugDraw* d = world.GetServices().Find<DebugDraw>()) d->Clear();
    });
  }
  if (DebugDraw* draw = services.Find<DebugDraw>()) return *draw;
  auto draw = std::make_shared<DebugDraw>();
  services.Set(draw);
  return *draw;
}

void DebugDraw::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (!enabled) lines_.clear();
}

}  // namespace sw
