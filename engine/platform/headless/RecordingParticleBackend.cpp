/*
 * Writes one log record per particle call: which call, on which effect, its start size, and the
 * game time and frame.
 */
#include "engine/platform/headless/RecordingParticleBackend.h"

#include "engine/core/World.h"
#include "engine/render/ParticleEffect.h"

namespace sw {

void RecordingParticleBackend::Add(Call call, const ParticleEffect& effect) {
  Record& r = records_.Append();
  r.call = call;
  r.effectId = effect.InstanceId();
  r.startSize = effect.startSize;
  r.time = world_->Time().time;
  r.frame = world_->FrameCount();
}

}  // namespace sw
