/*
 * Equips a world with sound, particles, debug drawing and widgets for a platform that has a
 * screen.
 */
#include "engine/platform/ScreenServices.h"

#include <utility>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Services.h"
#include "engine/core/World.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/ParticleSystem.h"
#include "engine/widgets/WidgetSystem.h"

namespace sw {

std::shared_ptr<ParticleSystem> InstallScreenServices(World& world,
                                                      std::shared_ptr<AudioBackend> audio) {
  Services& services = world.GetServices();
  services.Set<AudioBackend>(std::move(audio));
  auto particles = std::make_shared<ParticleSystem>(world);
  services.Set<ParticleBackend>(particles);
  // The same object goes under a second key, since services are looked up by the type named, not
  // by base or derived class.
  services.Set<ParticleSystem>(particles);
  DebugDraw::Of(world);
  WidgetSystem::Of(world);
  return particles;
}

}  // namespace sw
