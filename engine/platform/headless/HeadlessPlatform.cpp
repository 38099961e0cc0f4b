/*
 * Equips a world to run without devices and returns plain pointers to what it now uses. Screen,
 * debug drawing and widgets come from their Of accessors. Input and the recording backends are
 * made here as shared pointers and handed to the world or its services. The returned struct owns
 * none of them.
 */
#include "engine/platform/headless/HeadlessPlatform.h"

#include "engine/core/Services.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/headless/RecordingAudioBackend.h"
#include "engine/platform/headless/RecordingHaptics.h"
#include "engine/platform/headless/RecordingParticleBackend.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/Screen.h"
#include "engine/widgets/WidgetSystem.h"

namespace sw {

HeadlessPlatform HeadlessPlatform::Install(World& world) {
  HeadlessPlatform p;
  Services& services = world.GetServices();
  p.screen = &Screen::Of(world);

  auto input = std::make_shared<ScriptedInput>();
  // Taken while the concrete type is at hand; callers need it to reach what the interface does not
  // offer.
  p.input = input.get();
  InputSource::Install(world, input);

  // Set<Interface> explicitly: Services keys by the type named, and callers
  // look the backends up by their interfaces.
  auto audio = std::make_shared<RecordingAudioBackend>(world);
  p.audio = audio.get();
  services.Set<AudioBackend>(audio);

  auto particles = std::make_shared<RecordingParticleBackend>(world);
  p.particles = particles.get();
  services.Set<ParticleBackend>(particles);

  auto haptics = std::make_shared<RecordingHaptics>(world);
  p.haptics = haptics.get();
  services.Set<Haptics>(haptics);

  p.debugDraw = &DebugDraw::Of(world);
  p.widgets = &WidgetSystem::Of(world);
  return p;
}

}  // namespace sw
