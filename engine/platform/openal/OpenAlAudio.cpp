/*
 * Plays clips on a fixed pool of OpenAL sources, with WAV clips decoded whole into one buffer and
 * Ogg clips played by Play fed piece by piece. Play looks at the file's extension to choose
 * between Start and StartStream, while one-shots go through BufferFor and PickVoice. Lookups and
 * loads are cached, failures included, until FilesArrived forgets the failures. Voices and streams
 * keep their pitch and volume without the mix, so Update can work out the final values again
 * whenever the mix changes. Without a context both pools stay empty.
 */
#include "engine/platform/openal/OpenAlAudio.h"

#include <AL/al.h>
#include <AL/alc.h>
// The browser's OpenAL has no effects extension; there the slow motion only
// lowers the pitch.
#if __has_include(<AL/efx.h>)
#include <AL/efx.h>
#define STARWARD_HAVE_EFX 1
#endif

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMix.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundStream.h"
#include "engine/audio/WavFile.h"
#include "engine/core/World.h"
#include "engine/io/Files.h"

namespace sw {
namespace {

// OpenAL takes pitch above zero only; a pitch of 0 or below plays as slowly as it can.
float AlPitch(float pitch) {
  return std::clamp(pitch, 0.01f, 100.0f);
}

// Anything but one channel counts as stereo, so callers turn away files with more than two
// channels first.
ALenum FormatOf(int channels) {
  return channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
}

// On a machine without a sound card, opening the default device makes ALSA's
// library print a dozen lines about its configuration, and OpenAL one more,
// where the game's own line ("running silent") says all there is to say.
// OpenAL loads the same libasound, so a silent error handler set here covers
// its probes. ALSOFT_LOGLEVEL is only set when it is not set already, so its
// messages can still be asked for.
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
#endif

// Has to run before the device is opened, since it is the opening that prints.
void QuietenSoundLibraries() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  setenv("ALSOFT_LOGLEVEL", "0", 0);
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  // Kept open for the life of the process: OpenAL uses the library from here on.
  if (void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL)) {
    // If the library or the symbol is not found, the messages simply stay on.
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
      set(IgnoreAlsaError);
  }
#endif
}

}  // namespace

// The EFX entry points, found at run time: they are an extension.
struct OpenAlAudio::Efx {
#ifdef STARWARD_HAVE_EFX
  LPALGENFILTERS genFilters = nullptr;
  LPALDELETEFILTERS deleteFilters = nullptr;
  LPALFILTERI filteri = nullptr;
  LPALFILTERF filterf = nullptr;
#endif
  void SetTone(unsigned filter, float tone) const {
#ifdef STARWARD_HAVE_EFX
    // A high-frequency gain of 1 leaves the sound as it is; lower values muffle it.
    filterf(filter, AL_LOWPASS_GAINHF, tone);
#else
    (void)filter, (void)tone;
#endif
  }
  void Delete(unsigned& filter) const {
#ifdef STARWARD_HAVE_EFX
    deleteFilters(1, &filter);
#else
    (void)filter;
#endif
  }
};

// Each early return leaves context_ null, which is what IsSilent tests. The context must be
// current before any al call below, including the lookup of the extension's functions.
OpenAlAudio::OpenAlAudio(World& world, std::filesystem::path clipRoot, int voices, int streams)
    : world_(&world), clipRoot_(std::move(clipRoot)) {
  AudioMix::Of(world);
  QuietenSoundLibraries();
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    world_->GetLog().Info("Audio: no sound device opened; running silent");
    return;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    // The context may exist and still fail to become current, so it is destroyed here, before its
    // device is closed.
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    world_->GetLog().Info("Audio: no sound context; running silent");
    return;
  }
  device_ = device;
  context_ = context;
  const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
  deviceName_ = name ? name : "";

#ifdef STARWARD_HAVE_EFX
  if (alcIsExtensionPresent(device, "ALC_EXT_EFX")) {
    auto efx = std::make_unique<Efx>();
    efx->genFilters = reinterpret_cast<LPALGENFILTERS>(alGetProcAddress("alGenFilters"));
    efx->deleteFilters = reinterpret_cast<LPALDELETEFILTERS>(alGetProcAddress("alDeleteFilters"));
    efx->filteri = reinterpret_cast<LPALFILTERI>(alGetProcAddress("alFilteri"));
    efx->filterf = reinterpret_cast<LPALFILTERF>(alGetProcAddress("alFilterf"));
    // All four functions or none: filter_ is made only when efx_ is about to be set, so a non-zero
    // filter_ means efx_ can be used without a check.
    if (efx->genFilters && efx->deleteFilters && efx->filteri && efx->filterf) {
      efx->genFilters(1, &filter_);
      efx->filteri(filter_, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
      efx->filterf(filter_, AL_LOWPASS_GAIN, 1.0f);
      efx->filterf(filter_, AL_LOWPASS_GAINHF, 1.0f);
      efx_ = std::move(efx);
    }
  }
#endif

  auto makeSource = [&](unsigned& s) {
    alGenSources(1, &s);
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);  // sound is not placed in the world
    alSource3f(s, AL_POSITION, 0, 0, 0);
  };
  // At least one voice and one stream, whatever was asked for; StartStream relies on streams_[0]
  // being there.
  voices_.resize(static_cast<size_t>(std::max(1, voices)));
  for (Voice& v : voices_) makeSource(v.source);
  streams_.resize(static_cast<size_t>(std::max(1, streams)));
  for (Stream& s : streams_) {
    makeSource(s.source);
    alGenBuffers(kStreamBuffers, s.buffers);
  }
  // Sized for stereo, 8192 * 2 = 16384 samples; a mono stream uses the first half.
  scratch_.resize(static_cast<size_t>(kStreamFrames) * 2);
}

// Sources go before buffers, because OpenAL refuses to delete a buffer that a source still uses.
// The context is released as current before it is destroyed, and the device is closed last.
OpenAlAudio::~OpenAlAudio() {
  if (!context_) return;
  for (Voice& v : voices_) {
    alSourceStop(v.source);
    alDeleteSources(1, &v.source);
  }
  for (Stream& s : streams_) {
    alSourceStop(s.source);
    alSourcei(s.source, AL_BUFFER, 0);
    alDeleteSources(1, &s.source);
    alDeleteBuffers(kStreamBuffers, s.buffers);
  }
  for (auto& [name, buffer] : buffers_)
    if (buffer) alDeleteBuffers(1, &buffer);
  if (efx_ && filter_) efx_->Delete(filter_);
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

int OpenAlAudio::PlayingStreams() const {
  int n = 0;
  for (const Stream& s : streams_) {
    ALint state = 0;
    alGetSourcei(s.source, AL_SOURCE_STATE, &state);
    n += s.decoder && state == AL_PLAYING ? 1 : 0;
  }
  return n;
}

// The path is remembered even if no file is there yet, until FilesArrived clears the map. Map
// entries do not move, so the returned reference survives later lookups.
const std::filesystem::path& OpenAlAudio::PathFor(const std::string& name) {
  if (auto it = paths_.find(name); it != paths_.end()) return it->second;
  std::filesystem::path path = ClipFile(clipRoot_, name);
  return paths_.emplace(name, std::move(path)).first->second;
}

unsigned OpenAlAudio::BufferFor(const AudioClip& clip) {
  if (auto it = buffers_.find(clip.name); it != buffers_.end()) return it->second;
  // The entry is made as 0 before loading. If anything below throws, that 0 stays, and later calls
  // return it without reading the file or logging again.
  unsigned& buffer = buffers_[clip.name];
  const std::filesystem::path& path = PathFor(clip.name);
  try {
    auto bytes = std::make_shared<const std::vector<uint8_t>>(ReadFileOrThrow(path));
    const WavFile wav = SoundStream::DecodeAll(std::move(bytes), path.string());
    // Thrown inside the try block so that it ends in the same warning and the same 0 entry as an
    // unreadable file.
    if (wav.channels > 2) throw std::runtime_error(path.string() + ": more than two channels");
    ALuint b = 0;
    alGenBuffers(1, &b);
    alBufferData(b, FormatOf(wav.channels), wav.samples.data(),
                 static_cast<ALsizei>(wav.samples.size() * sizeof(int16_t)), wav.sampleRate);
    buffer = b;
  } catch (const std::exception& e) {
    world_->GetLog().Warning(std::string("Audio: clip '") + clip.name +
                             "' not loaded: " + e.what());
  }
  return buffer;
}

// Returns the first voice not playing, else the oldest one-shot. If all are playing, with a Play
// clip started as 3 and one-shots as 5 and 8, the voice of 5 is taken. Returns null when every
// voice is playing a source's own clip; the new sound is then dropped.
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

// Takes the source's own pitch and adds the mix here: 1.2 under a mix pitch of 0.5 plays at 0.6.
// Muffling comes from attaching the shared filter.
void OpenAlAudio::ApplyFeel(unsigned alSource, float pitch) const {
  alSourcef(alSource, AL_PITCH, AlPitch(pitch * mixPitch_));
#ifdef STARWARD_HAVE_EFX
  if (filter_) alSourcei(alSource, AL_DIRECT_FILTER, static_cast<ALint>(filter_));
#endif
}

// A negative volume counts as 0. A volume of 0.8 on a bus at 0.5 gives a gain of 0.4.
void OpenAlAudio::ApplyGain(unsigned alSource, float volume, bool music) const {
  alSourcef(alSource, AL_GAIN, std::max(0.0f, volume) * (music ? musicVolume_ : effectsVolume_));
}

void OpenAlAudio::Start(Voice& v, unsigned buffer, const AudioSource& source, float volume,
                        bool loop, bool ownClip) {
  // OpenAL does not let the buffer of a playing source be changed, so a voice that is being taken
  // over is stopped first.
  alSourceStop(v.source);
  alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
  ApplyFeel(v.source, source.pitch);
  ApplyGain(v.source, volume, source.music);
  alSourcei(v.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  alSourcePlay(v.source);
  v.owner = source.InstanceId();
  v.ownClip = ownClip;
  // Voices and streams share the counter; a lower number means an earlier start.
  v.started = ++serial_;
  v.pitch = source.pitch;
  v.volume = volume;
  v.music = source.music;
}

void OpenAlAudio::PlayOneShot(const AudioSource& source, const AudioClip& clip, float volumeScale) {
  if (IsSilent()) return;
  const unsigned buffer = BufferFor(clip);
  if (!buffer) return;
  // Marked as not the source's own clip, so a later Play does not replace it and PickVoice may
  // take it.
  if (Voice* v = PickVoice()) Start(*v, buffer, source, source.volume * volumeScale, false, false);
}

void OpenAlAudio::Play(const AudioSource& source) {
  if (IsSilent() || !source.clip) return;
  const std::filesystem::path& path = PathFor(source.clip->name);
  // Play replaces what the source played before, streamed or not.
  for (Stream& s : streams_)
    if (s.decoder && s.owner == source.InstanceId()) StopStream(s);
  // Finds the voice that last played this source's own clip, even if it has ended, so that a
  // second Play restarts it instead of taking another voice.
  Voice* voice = nullptr;
  for (Voice& v : voices_)
    if (v.owner == source.InstanceId() && v.ownClip) voice = &v;
  if (path.extension() == ".ogg") {
    // The source's previous clip may have been a WAV on a voice; it must go quiet before the
    // stream takes over.
    if (voice) {
      alSourceStop(voice->source);
      voice->owner = 0;
      voice->ownClip = false;
    }
    if (!StartStream(source, path)) Wait(source);
    return;
  }
  const unsigned buffer = BufferFor(*source.clip);
  if (!buffer) {
    Wait(source);
    return;
  }
  if (!voice) voice = PickVoice();
  if (voice) Start(*voice, buffer, source, source.volume, source.loop, true);
}

// Gets the file's bytes, then a player, then a new decoder, and queues the first buffers before
// playing. Returns false if nothing was started. Each decoder reads the same shared bytes, so a
// file is read from disk once however often it plays.
bool OpenAlAudio::StartStream(const AudioSource& source, const std::filesystem::path& path) {
  const std::string key = path.string();
  auto file = streamFiles_.find(key);
  if (file == streamFiles_.end()) {
    std::shared_ptr<const std::vector<uint8_t>> bytes;
    try {
      bytes = std::make_shared<const std::vector<uint8_t>>(ReadFileOrThrow(path));
      SoundStream::Open(bytes, key);  // checked once; a broken file is logged once
    } catch (const std::exception& e) {
      world_->GetLog().Info(std::string("Audio: clip '") + source.clip->name +
                            "' not loaded: " + e.what());
      bytes.reset();
    }
    // Null bytes are stored as well, marking a file that failed, so it is not opened again until
    // FilesArrived drops the entry.
    file = streamFiles_.emplace(key, std::move(bytes)).first;
  }
  if (!file->second) return false;

  Stream* player = nullptr;
  for (Stream& s : streams_)
    if (!s.decoder) {
      player = &s;
      break;
    }
  if (!player) {
    // No player is free, so the one started longest ago is stopped and reused, looping or not.
    player = &streams_[0];
    for (Stream& s : streams_)
      if (s.started < player->started) player = &s;
    StopStream(*player);
  }
  std::unique_ptr<SoundStream> decoder = SoundStream::Open(file->second, key);
  if (decoder->Channels() > 2) {
    world_->GetLog().Info(std::string("Audio: clip '") + source.clip->name +
                          "' not loaded: more than two channels");
    return false;
  }
  player->decoder = std::move(decoder);
  player->owner = source.InstanceId();
  player->loop = source.loop;
  player->started = ++serial_;
  player->pitch = source.pitch;
  player->volume = source.volume;
  player->music = source.music;
  // A short clip may not fill all four buffers: 10000 frames without looping need at least two,
  // and those left empty are not queued.
  int queued = 0;
  for (unsigned b : player->buffers)
    if (Refill(*player, b)) {
      alSourceQueueBuffers(player->source, 1, &b);
      ++queued;
    }
  if (queued == 0) {
    // A set decoder marks the player as taken, so it has to be cleared to free the player again.
    player->decoder.reset();
    return false;
  }
  ApplyFeel(player->source, source.pitch);
  ApplyGain(player->source, player->volume, player->music);
  // With looping on, OpenAL would repeat the queued buffers and never report them as processed,
  // and Update could not refill them.
  alSourcei(player->source, AL_LOOPING, AL_FALSE);  // the decoder does the looping
  alSourcePlay(player->source);
  return true;
}

// Decodes the next piece into the scratch space and copies it to the buffer, which must not be
// queued at the time. Returns false when the decoder has nothing more, and the buffer must then
// stay off the queue. A full stereo buffer is 8192 * 2 * 2 = 32768 bytes.
bool OpenAlAudio::Refill(Stream& s, unsigned buffer) {
  const size_t channels = static_cast<size_t>(s.decoder->Channels());
  const std::span<int16_t> room(scratch_.data(), static_cast<size_t>(kStreamFrames) * channels);
  const size_t frames = s.decoder->Read(room, s.loop);
  if (frames == 0) return false;
  alBufferData(buffer, FormatOf(s.decoder->Channels()), scratch_.data(),
               static_cast<ALsizei>(frames * channels * sizeof(int16_t)), s.decoder->SampleRate());
  return true;
}

// The source must be stopped before its queue can be dropped. The buffers themselves stay with the
// player for its next stream.
void OpenAlAudio::StopStream(Stream& s) {
  alSourceStop(s.source);
  alSourcei(s.source, AL_BUFFER, 0);  // unqueues every buffer
  s.decoder.reset();
  s.owner = 0;
}

void OpenAlAudio::Wait(const AudioSource& source) {
  if (!source.loop) return;  // a sound that comes late is better not heard
  std::error_code ec;
  // The error code form keeps a failed file check from throwing out of Play.
  if (std::filesystem::exists(PathFor(source.clip->name), ec)) return;  // there, but broken
  for (const Ref<AudioSource>& w : waiting_)
    if (w.Get() == &source) return;
  waiting_.emplace_back(const_cast<AudioSource*>(&source));
}

// Only failures are forgotten. Loaded buffers must stay, since voices may be playing them, and the
// paths are cleared first so that the retries below look for their files afresh.
void OpenAlAudio::FilesArrived() {
  paths_.clear();
  std::erase_if(buffers_, [](const auto& b) { return b.second == 0; });
  std::erase_if(streamFiles_, [](const auto& f) { return !f.second; });
  std::vector<Ref<AudioSource>> waiting;
  // Play may call Wait again for a file that is still not there, which adds to waiting_; the loop
  // therefore runs over a separate list.
  waiting.swap(waiting_);
  for (const Ref<AudioSource>& w : waiting) {
    AudioSource* source = w.Get();
    // Still wanted: not stopped, ended or switched off in the meantime.
    if (source && source->IsActiveAndEnabled() && source->IsPlaying()) Play(*source);
  }
}

// Leaving the waiting list comes first, so a stopped source is not started later by FilesArrived.
// One-shots are silenced too, as only the owner is compared.
void OpenAlAudio::Stop(const AudioSource& source) {
  std::erase_if(waiting_, [&](const Ref<AudioSource>& w) { return w.Get() == &source; });
  for (Voice& v : voices_)
    if (v.owner == source.InstanceId()) {
      alSourceStop(v.source);
      v.owner = 0;
      v.ownClip = false;
    }
  for (Stream& s : streams_)
    if (s.decoder && s.owner == source.InstanceId()) StopStream(s);
}

void OpenAlAudio::Release(const AudioSource& source) {
  // Voices and streams keep the source's id and no pointer to it, so stopping is all that is
  // needed.
  Stop(source);
}

// Sends mix values to OpenAL only when they differ from those last applied, then keeps the streams
// fed. Without regular calls a stream falls silent once its queued buffers have played.
void OpenAlAudio::Update(const AudioMix& mix) {
  if (IsSilent()) return;
  if (mix.Muted() != muted_ || mix.Duck() != duck_) {
    muted_ = mix.Muted();
    duck_ = mix.Duck();
    // The listener's gain covers voices and streams at once. Muting sends 0 but keeps duck_, so
    // unmuting at a duck of 0.3 goes back to 0.3.
    alListenerf(AL_GAIN, muted_ ? 0.0f : duck_);
  }
  if (mix.Pitch() != mixPitch_ || mix.Tone() != mixTone_) {
    mixPitch_ = mix.Pitch();
    mixTone_ = mix.Tone();
    // A filter is copied into a source when attached, so ApplyFeel attaches it again.
    if (filter_) efx_->SetTone(filter_, mixTone_);
    // Quiet voices are included, which does no harm: Start sets pitch and gain again.
    for (Voice& v : voices_) ApplyFeel(v.source, v.pitch);
    for (Stream& s : streams_) ApplyFeel(s.source, s.pitch);
  }
  if (mix.MusicVolume() != musicVolume_ || mix.EffectsVolume() != effectsVolume_) {
    musicVolume_ = mix.MusicVolume();
    effectsVolume_ = mix.EffectsVolume();
    for (Voice& v : voices_) ApplyGain(v.source, v.volume, v.music);
    for (Stream& s : streams_) ApplyGain(s.source, s.volume, s.music);
  }

  for (Stream& s : streams_) {
    if (!s.decoder) continue;
    ALint processed = 0;
    alGetSourcei(s.source, AL_BUFFERS_PROCESSED, &processed);
    // Played buffers are taken off the front, refilled and put at the back. One that gets no data
    // is left off, so at the end of a clip the queue runs empty.
    for (; processed > 0; --processed) {
      ALuint b = 0;
      alSourceUnqueueBuffers(s.source, 1, &b);
      if (Refill(s, b)) alSourceQueueBuffers(s.source, 1, &b);
    }
    // Read after refilling, since the queue tells the two kinds of silence apart: with buffers
    // waiting the stream only ran dry, with none the decoder has finished.
    ALint state = 0, queued = 0;
    alGetSourcei(s.source, AL_SOURCE_STATE, &state);
    alGetSourcei(s.source, AL_BUFFERS_QUEUED, &queued);
    if (state == AL_PLAYING) continue;
    if (queued > 0) {
      alSourcePlay(s.source);  // starved by a long frame: go on where it stopped
    } else {
      StopStream(s);  // played to its end
    }
  }
}

}  // namespace sw
