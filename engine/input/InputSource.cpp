#include "engine/input/InputSource.h"

#include "engine/core/Services.h"
#include "engine/core/World.h"

namespace sw {
namespace {
struct InputHookAdded {};
}  // namespace

void InputSource::Install(World& world, std::shared_ptr<InputSource> source) {
  Services& services = world.GetServices();
  if (!services.Find<InputHookAdded>()) {
    services.Set(std::make_shared<InputHookAdded>());
    // One hook per world, looking the source up each frame, so that a
    // replacement takes over without a second hook.
    world.AddPreFrameHook(kPreFrameOrder, [&world] {
      if (InputSource* s = world.GetServices().Find<InputSource>())
        s->WriteFrame(world.Input(), world.FrameCount());
    });
  }
  services.Set<InputSource>(std::move(source));
}

}  // namespace sw
