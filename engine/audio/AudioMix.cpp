#include "engine/audio/AudioMix.h"

#include <algorithm>
#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Services.h"
#include "engine/core/World.h"

namespace sw {

AudioMix& AudioMix::Of(World& world) {
  Services& services = world.GetServices();
  if (AudioMix* mix = services.Find<AudioMix>()) return *mix;
  auto mix = std::make_shared<AudioMix>();
  services.Set(mix);
  // The time scale is written by frame handlers, so the hook sees the scale
  // of the frame before: the feel follows one frame late, which no ear hears.
  world.AddPreFrameHook(kPreFrameOrder, [&world] {
    AudioMix* m = world.GetServices().Find<AudioMix>();
    if (!m) return;
    m->Advance(world.Time().timeScale, world.Time().unscaledDeltaTime);
    if (AudioBackend* backend = world.GetServices().Find<AudioBackend>()) backend->Update(*m);
  });
  return *mix;
}

void AudioMix::Advance(float timeScale, float realSeconds) {
  if (timeScale >= 1) {
    slow_ = 0;
    return;
  }
  slow_ = std::min(1.0f, slow_ + std::max(0.0f, realSeconds) / kGlideSeconds);
}

}  // namespace sw
