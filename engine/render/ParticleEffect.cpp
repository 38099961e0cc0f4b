/*
 * Keeps an effect's play state and start time, journals each accepted Play or Stop and forwards it
 * to the backend found in the world's services, so IsPlaying answers from game time even when no
 * backend is installed.
 */
#include "engine/render/ParticleEffect.h"

#include "engine/core/Entity.h"
#include "engine/core/Services.h"
#include "engine/core/World.h"
#include "engine/render/ParticleBackend.h"

namespace sw {
namespace {

ParticleBackend* BackendOf(const Component& c) {
  return c.GetWorld().GetServices().Find<ParticleBackend>();
}

}  // namespace

void ParticleEffect::Play() {
  // The entity's flag, not IsActiveAndEnabled: a sibling's OnEnable may play
  // this effect before the effect's own OnEnable has run.
  if (!Enabled() || !GetEntity().ActiveInHierarchy()) return;
  playing_ = true;
  startedAt_ = Time().time;
  journal_.Record(GetWorld().FrameCount(), "Play");
  if (ParticleBackend* backend = BackendOf(*this)) backend->Play(*this);
}

void ParticleEffect::Stop() {
  playing_ = false;
  journal_.Record(GetWorld().FrameCount(), "Stop");
  if (ParticleBackend* backend = BackendOf(*this)) backend->Stop(*this);
}

bool ParticleEffect::IsPlaying() const {
  // playing_ stays true after a non-looping effect runs out, so OnDisable still sends a Stop.
  // Started at 10 with a duration of 5, the effect reads as playing until 15.
  if (!playing_) return false;
  return looping || Time().time - startedAt_ < static_cast<double>(duration);
}

void ParticleEffect::OnEnable() {
  if (playOnEnable) Play();
}

void ParticleEffect::OnDisable() {
  if (playing_) Stop();
}

void ParticleEffect::OnDestroy() {
  if (ParticleBackend* backend = BackendOf(*this)) backend->Release(*this);
}

}  // namespace sw
