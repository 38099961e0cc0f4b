/*
 * Keeps a source's playing state and forwards each request to the world's AudioBackend, if one is
 * installed. State and journal are updated before the backend call, so IsPlaying works from the
 * clock alone, even in silent runs.
 */
#include "engine/audio/AudioSource.h"

#include <cmath>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Entity.h"
#include "engine/core/Errors.h"
#include "engine/core/Services.h"
#include "engine/core/World.h"

namespace sw {
namespace {

AudioBackend* BackendOf(const Component& c) {
  return c.GetWorld().GetServices().Find<AudioBackend>();
}

}  // namespace

bool AudioSource::CanPlay() const {
  // The entity's flag, not IsActiveAndEnabled: a sibling's OnEnable (a sound
  // made on activation) may play through this source before its own OnEnable.
  return Enabled() && GetEntity().ActiveInHierarchy();
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  // A null clip throws even on a disabled source, whereas Play without a clip just returns.
  if (!oneShot) throw EngineError("PlayOneShot needs a clip");
  if (!CanPlay()) return;
  // One-shots leave clipPlaying_ alone, so OnDisable needs this flag to know to silence them.
  mayBeSounding_ = true;
  journal_.Record(GetWorld().FrameCount(), "PlayOneShot", pitch, oneShot->name);
  if (AudioBackend* backend = BackendOf(*this)) backend->PlayOneShot(*this, *oneShot, volumeScale);
}

void AudioSource::Play() {
  if (!clip || !CanPlay()) return;
  clipPlaying_ = true;
  mayBeSounding_ = true;
  clipStartedAt_ = Time().unscaledTime;
  const float speed = std::fabs(pitch);
  // Negative means no end: looping or zero pitch plays until Stop. Otherwise 3 s at pitch -1.5
  // lasts 2 s, fixed now whatever pitch becomes later.
  clipSeconds_ = (loop || speed == 0) ? -1.0f : clip->length / speed;
  journal_.Record(GetWorld().FrameCount(), "Play", pitch, clip->name);
  if (AudioBackend* backend = BackendOf(*this)) backend->Play(*this);
}

void AudioSource::Stop() {
  clipPlaying_ = false;
  mayBeSounding_ = false;
  journal_.Record(GetWorld().FrameCount(), "Stop", pitch);
  if (AudioBackend* backend = BackendOf(*this)) backend->Stop(*this);
}

bool AudioSource::IsPlaying() const {
  if (!clipPlaying_) return false;
  return clipSeconds_ < 0 || Time().unscaledTime - clipStartedAt_ < clipSeconds_;
}

void AudioSource::OnEnable() {
  if (playOnEnable) Play();
}

void AudioSource::OnDisable() {
  // A source that has played nothing since its last Stop adds no journal entry here.
  if (mayBeSounding_) Stop();
}

void AudioSource::OnDestroy() {
  if (AudioBackend* backend = BackendOf(*this)) backend->Release(*this);
}

}  // namespace sw
