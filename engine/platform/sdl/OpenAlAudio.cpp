/*
 * Plays audio clips on a fixed pool of OpenAL sources. Play and PlayOneShot get a buffer from
 * BufferFor, which loads each clip name once, choose a voice and hand both to Start. A voice
 * records its owner and whether it carries that source's own clip or a one-shot; this decides
 * which voice is restarted, stopped or taken over. If no device or context can be had, the pool
 * stays empty and the game runs without sound.
 */
#include "engine/platform/sdl/OpenAlAudio.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/WavFile.h"
#include "engine/core/World.h"
#include "engine/io/Files.h"

namespace sw {
namespace {

// OpenAL takes pitch above zero only; a pitch of 0 or below plays as slowly as it can.
float AlPitch(float pitch) {
  return std::clamp(pitch, 0.01f, 100.0f);
}

}  // namespace

OpenAlAudio::OpenAlAudio(World& world, std::filesystem::path clipRoot, int voices)
    : world_(&world), clipRoot_(std::move(clipRoot)) {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    world_->GetLog().Info("Audio: no sound device opened; running silent");
    return;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    world_->GetLog().Info("Audio: no sound context; running silent");
    return;
  }
  // Stored only once both exist, so the destructor's check of context_ also covers the early
  // returns above, which have already released what they opened.
  device_ = device;
  context_ = context;
  const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
  deviceName_ = name ? name : "";
  // At least one voice is made, even when zero or a negative number is asked for.
  voices_.resize(static_cast<size_t>(std::max(1, voices)));
  for (Voice& v : voices_) {
    alGenSources(1, &v.source);
    alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);  // sound is not placed in the world
    alSource3f(v.source, AL_POSITION, 0, 0, 0);
  }
}

OpenAlAudio::~OpenAlAudio() {
  if (!context_) return;
  // Sources go first because OpenAL refuses to delete a buffer still attached to one. The context
  // is then made non-current before it is destroyed, and the device closes last.
  for (Voice& v : voices_) {
    alSourceStop(v.source);
    alDeleteSources(1, &v.source);
  }
  for (auto& [name, buffer] : buffers_)
    if (buffer) alDeleteBuffers(1, &buffer);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(static_cast<ALCcontext*>(context_));
  alcCloseDevice(static_cast<ALCdevice*>(device_));
}

int OpenAlAudio::PlayingVoices() const {
  int n = 0;
  for (const Voice& v : voices_) {
    ALint state = 0;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    n += state == AL_PLAYING ? 1 : 0;
  }
  return n;
}

unsigned OpenAlAudio::BufferFor(const AudioClip& clip) {
  if (auto it = buffers_.find(clip.name); it != buffers_.end()) return it->second;
  // The entry is created as 0 before loading. A clip that fails keeps that 0, so later plays
  // return at once without reading the file or warning again.
  unsigned& buffer = buffers_[clip.name];
  std::filesystem::path path = clipRoot_ / clip.name;
  // A clip named "jump" is read from "jump.wav"; a name with an extension is used as it stands.
  if (!path.has_extension()) path += ".wav";
  try {
    const auto bytes = ReadFileOrThrow(path);
    const WavFile wav = WavFile::Parse(bytes, path.string());
    if (wav.channels > 2) throw std::runtime_error(path.string() + ": more than two channels");
    ALuint b = 0;
    alGenBuffers(1, &b);
    // The size is in bytes: 1000 samples of 16 bits make 2000. OpenAL copies the data, so the
    // parsed file may go away afterwards.
    alBufferData(b, wav.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, wav.samples.data(),
                 static_cast<ALsizei>(wav.samples.size() * sizeof(int16_t)), wav.sampleRate);
    buffer = b;
  } catch (const std::exception& e) {
    world_->GetLog().Warning(std::string("Audio: clip '") + clip.name + "' not loaded: " + e.what());
  }
  return buffer;
}

// Takes the first voice that is not playing, otherwise the longest-running one-shot. A playing own
// clip is never taken: with an own clip started at 4 and one-shots at 5 and 7, the voice from 5 is
// chosen. Null means every voice is playing an own clip, and the caller then drops the new sound.
OpenAlAudio::Voice* OpenAlAudio::PickVoice() {
  Voice* oldest = nullptr;
  for (Voice& v : voices_) {
    ALint state = 0;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) return &v;
    if (!v.ownClip && (!oldest || v.started < oldest->started)) oldest = &v;
  }
  return oldest;
}

void OpenAlAudio::Start(Voice& v, unsigned buffer, const AudioSource& source, float volume,
                        bool loop, bool ownClip) {
  // A source's buffer cannot be changed while it plays, so it is stopped first.
  alSourceStop(v.source);
  alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
  alSourcef(v.source, AL_PITCH, AlPitch(source.pitch));
  alSourcef(v.source, AL_GAIN, std::max(0.0f, volume));
  alSourcei(v.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  alSourcePlay(v.source);
  v.owner = source.InstanceId();
  v.ownClip = ownClip;
  // A growing counter rather than a clock: it only has to tell PickVoice which voice started
  // earlier.
  v.started = ++serial_;
}

void OpenAlAudio::PlayOneShot(const AudioSource& source, const AudioClip& clip, float volumeScale) {
  if (IsSilent()) return;
  const unsigned buffer = BufferFor(clip);
  if (!buffer) return;
  if (Voice* v = PickVoice()) Start(*v, buffer, source, source.volume * volumeScale, false, false);
}

void OpenAlAudio::Play(const AudioSource& source) {
  if (IsSilent() || !source.clip) return;
  const unsigned buffer = BufferFor(*source.clip);
  if (!buffer) return;
  Voice* voice = nullptr;
  // Reusing the source's own voice makes a repeated Play restart the clip instead of layering a
  // second copy over it.
  for (Voice& v : voices_)
    if (v.owner == source.InstanceId() && v.ownClip) voice = &v;
  if (!voice) voice = PickVoice();
  if (voice) Start(*voice, buffer, source, source.volume, source.loop, true);
}

void OpenAlAudio::Stop(const AudioSource& source) {
  for (Voice& v : voices_)
    if (v.owner == source.InstanceId()) {
      alSourceStop(v.source);
      v.owner = 0;
      v.ownClip = false;
    }
}

void OpenAlAudio::Release(const AudioSource& source) {
  // Loaded buffers are kept, since other sources may play the same clip.
  Stop(source);
}

}  // namespace sw
