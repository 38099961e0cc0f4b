/*
 * Writes each audio call into a bounded log together with the mix in force at that moment. The
 * three overrides go through Add, which fills what all calls share; PlayOneShot and Play then
 * complete the record it returns.
 */
#include "engine/platform/headless/RecordingAudioBackend.h"

#include "engine/audio/AudioMix.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"

namespace sw {

RecordingAudioBackend::RecordingAudioBackend(World& world, size_t capacity)
    : world_(&world), records_(capacity) {
  AudioMix::Of(world);
}

RecordingAudioBackend::Record& RecordingAudioBackend::Add(Call call, const AudioSource& source) {
  // A reused slot still holds an old record, so every field has to be set again.
  Record& r = records_.Append();
  r.call = call;
  r.sourceId = source.InstanceId();
  r.clipName.clear();  // keeps the slot's capacity
  r.pitch = source.pitch;
  r.volume = source.volume;
  r.time = world_->Time().time;
  r.frame = world_->FrameCount();
  const AudioMix& mix = AudioMix::Of(*world_);
  r.mixPitch = mix.Pitch();
  r.muted = mix.Muted();
  r.busVolume = mix.BusVolume(source.music);
  return r;
}

void RecordingAudioBackend::PlayOneShot(const AudioSource& source, const AudioClip& clip,
                                        float volumeScale) {
  Record& r = Add(Call::PlayOneShot, source);
  r.clipName = clip.name;
  // A source volume of 0.5 with a scale of 0.5 is recorded as 0.25.
  r.volume *= volumeScale;
}

void RecordingAudioBackend::Play(const AudioSource& source) {
  Record& r = Add(Call::Play, source);
  if (source.clip) r.clipName = source.clip->name;
}

void RecordingAudioBackend::Stop(const AudioSource& source) {
  Add(Call::Stop, source);
}

}  // namespace sw
