#pragma once

// The sound model of sfxgen: effects are layers of oscillators or noise, each
// with an envelope, a pitch glide, vibrato and a swept filter, summed and
// scaled to a peak; songs are tracks of notes on a step grid, played by
// instruments that are layers too, panned, sent to an echo, and folded so that
// whatever rings past the end sounds again at the start: the song is one
// seamless loop. Everything is plain double arithmetic and a seeded noise
// generator, so one description renders to the same samples every time.

#include <cstdint>
#include <string>
#include <vector>

namespace sfxgen {

enum class Wave { Sine, Square, Triangle, Saw, Noise };

/// A value that glides from `from` to `to` over a layer's gate, exponentially
/// (pitches and cutoffs are heard on a ratio scale). 0 for a filter: no filter.
struct Glide {
  double from = 0;
  double to = 0;
  double At(double t01) const;
};

/// One sounding part: an oscillator or noise through an envelope and filters.
struct Layer {
  Wave wave = Wave::Sine;
  Glide pitch{440, 440};    // Hz; for noise, the rate new values are drawn (0: every sample)
  double duty = 0.5;        // square waves: the high part of a cycle
  double start = 0;         // seconds after the sound (or note) begins
  double length = -1;       // gate, seconds; < 0: to the end of the effect (or the note)
  double attack = 0.002;    // seconds, linear rise
  double decay = 0;         // seconds to fall from full to `sustain`; 0: no fall
  double sustain = 1;       // level held until the gate ends
  double release = 0.01;    // seconds to fall to silence after the gate
  double vibratoRate = 0;   // Hz
  double vibratoDepth = 0;  // semitones
  Glide lowpass;            // cutoff, Hz
  Glide highpass;           // cutoff, Hz
  double resonance = 0.7;   // filter Q
  double gain = 1;
  int unison = 1;     // copies of the oscillator, spread over `detune`
  double detune = 0;  // semitones between the lowest and highest copy
  uint32_t seed = 1;  // noise
};

struct Effect {
  std::string name;
  double seconds = 0.1;
  double peak = 0.7;  // loudest sample, 0 to 1
  std::vector<Layer> layers;
};

/// One note or rest on a track's grid. No pitches: the instrument's own pitch (drums).
struct Note {
  int step = 0;
  int steps = 1;
  std::vector<double> pitches;  // Hz; several make a chord
};

struct Track {
  std::string name;
  Layer instrument;
  bool ownPitch = false;  // notes are hits at the instrument's pitch
  double gain = 1;
  double pan = 0;     // -1 left to 1 right
  double echo = 0;    // send to the song's echo
  double legato = 1;  // the gate as a share of the note's steps
  std::vector<Note> notes;
};

struct Song {
  std::string name;
  double tempo = 120;  // beats a minute
  int stepsPerBeat = 4;
  int steps = 64;  // the loop's length in steps
  double peak = 0.7;
  double echoBeats = 0.75;
  double echoFeedback = 0.35;
  double vorbisQuality = 0.3;  // -0.1 to 1
  std::vector<Track> tracks;
};

struct Description {
  int sampleRate = 44100;
  std::vector<Effect> effects;
  std::vector<Song> songs;
};

/// Samples as written: 16-bit, interleaved when stereo.
struct Sound {
  std::string name;
  int channels = 1;
  int sampleRate = 44100;
  std::vector<int16_t> samples;
  bool vorbis = false;  // written as Ogg Vorbis, else as WAV
  double vorbisQuality = 0.3;

  size_t Frames() const { return samples.size() / static_cast<size_t>(channels); }
  double Seconds() const { return static_cast<double>(Frames()) / sampleRate; }
};

Sound RenderEffect(const Effect& effect, int sampleRate);
/// Stereo; exactly `steps` steps long, so it loops at the grid.
Sound RenderSong(const Song& song, int sampleRate);
std::vector<Sound> RenderAll(const Description& d);

/// The frequency of a note name such as "A4" (440 Hz), "C#5" or "Bb2";
/// false when it is not one.
bool NoteFrequency(const std::string& name, double& hz);

}  // namespace sfxgen
