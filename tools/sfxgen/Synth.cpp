/*
 * Computes the samples of effects and songs from their layers. RenderLayer makes one layer in
 * mono: an oscillator or held noise, then the filters, then the envelope. RenderEffect adds layers
 * along a line and cuts them at the effect's length, while RenderSong adds notes round a ring of
 * the loop's length, so tails and echoes wrap. Both mix at whatever level results and scale to the
 * wanted peak just before rounding to 16 bits. Phases, filter memory and noise state live inside
 * one RenderLayer call, so no note disturbs another.
 */
#include "tools/sfxgen/Synth.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace sfxgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

// xorshift32: tiny, and the same numbers on every machine.
class Noise {
 public:
  // Zero would stay zero under the shifts and xors for ever, so that seed is swapped for a nonzero
  // constant.
  explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
  double Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_) / 2147483647.5 - 1.0;
  }

 private:
  uint32_t state_;
};

// A state-variable filter in its trapezoidal form: stable while its cutoff
// moves every sample, which a swept filter needs.
class Filter {
 public:
  double Low(double in, double cutoff, double q, int rate) { return Step(in, cutoff, q, rate).low; }
  double High(double in, double cutoff, double q, int rate) {
    return Step(in, cutoff, q, rate).high;
  }

 private:
  struct Out {
    double low, high;
  };
  Out Step(double v0, double cutoff, double q, int rate) {
    // The tangent below shoots up towards half the sample rate, so the cutoff stops at 0.45 of the
    // rate: 19845 Hz at 44100.
    const double fc = std::clamp(cutoff, 10.0, 0.45 * rate);
    const double g = std::tan(kPi * fc / rate);
    const double k = 1.0 / std::max(q, 0.1);
    const double a1 = 1.0 / (1.0 + g * (g + k));
    const double a2 = g * a1;
    const double a3 = g * a2;
    const double v3 = v0 - ic2_;
    const double v1 = a1 * ic1_ + a2 * v3;
    const double v2 = ic2_ + a2 * ic1_ + a3 * v3;
    ic1_ = 2 * v1 - ic1_;
    ic2_ = 2 * v2 - ic2_;
    return {v2, v0 - k * v1 - v2};
  }
  double ic1_ = 0, ic2_ = 0;
};

// Rounds off the step of a saw or square wave inside the sample where it
// falls, so high notes do not fold back into harsh lower tones.
double Blep(double t, double dt) {
  // `t` is the phase and `dt` the phase gained per sample, so only samples next to the wrap are
  // changed. At phase 0 this gives -1, and a saw there comes out as -1 + 1 = 0, halfway through
  // its jump.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0;
}

double Frac(double x) {
  return x - std::floor(x);
}

double Oscillator(Wave wave, double phase, double dt, double duty) {
  switch (wave) {
    case Wave::Sine:
      return std::sin(2 * kPi * phase);
    case Wave::Triangle:
      return 1.0 - 4.0 * std::fabs(phase - 0.5);
    case Wave::Saw:
      return 2.0 * phase - 1.0 - Blep(phase, dt);
    case Wave::Square:
      // One correction for the rise at phase 0, one for the fall at `duty`. Adding 1 - duty moves
      // the fall to phase 0: with duty 0.25, phase 0.25 becomes Frac(1.0) = 0.
      return (phase < duty ? 1.0 : -1.0) + Blep(phase, dt) - Blep(Frac(phase + 1.0 - duty), dt);
    case Wave::Noise:
      break;
  }
  return 0;
}

double Envelope(const Layer& l, double t, double gate) {
  // The level while the gate is open. After `decay` seconds the fall still has exp(-5), about
  // 0.7%, of its way to `sustain` left. An attack of 0 never reaches the division.
  auto held = [&](double x) {
    if (x < l.attack) return x / l.attack;
    x -= l.attack;
    if (l.decay <= 0) return l.sustain;
    return l.sustain + (1.0 - l.sustain) * std::exp(-5.0 * x / l.decay);
  };
  if (t < gate) return held(t);
  // The release starts from the level reached at the gate's end, even in mid-attack, so there is
  // no jump. Halfway through, the square leaves a quarter of that level.
  const double r = t - gate;
  if (l.release <= 0 || r >= l.release) return 0;
  const double fall = 1.0 - r / l.release;
  return held(gate) * fall * fall;
}

// The layer from its own start (its `start` is the caller's business), over
// its gate and release.
std::vector<double> RenderLayer(const Layer& l, double gate, int rate) {
  const double total = gate + std::max(0.0, l.release);
  const size_t n = static_cast<size_t>(std::ceil(total * rate));
  std::vector<double> out(n);
  Noise noise(l.seed);
  const int copies = std::max(1, l.unison);
  std::vector<double> phase(static_cast<size_t>(copies));
  // Copies start apart so that they never begin by cancelling each other.
  for (int k = 0; k < copies; ++k) phase[static_cast<size_t>(k)] = Frac(0.37 * k);
  const double copyGain = 1.0 / std::sqrt(static_cast<double>(copies));
  // Starting `holdPhase` at 1 makes the first sample draw a noise value instead of holding the
  // initial 0.
  double held = 0, holdPhase = 1;
  Filter low, high;
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    // Glides finish with the gate and keep their end value through the release; with a gate of 0
    // they sit there from the start.
    const double u = gate > 0 ? std::min(t / gate, 1.0) : 1.0;
    double f = l.pitch.At(u);
    if (l.vibratoDepth != 0 && l.vibratoRate > 0)
      f *= std::pow(2.0, l.vibratoDepth * std::sin(2 * kPi * l.vibratoRate * t) / 12.0);
    double s = 0;
    if (l.wave == Wave::Noise) {
      holdPhase += f > 0 ? f / rate : 1.0;
      if (holdPhase >= 1) {
        holdPhase -= std::floor(holdPhase);
        held = noise.Next();
      }
      s = held;
    } else {
      for (int k = 0; k < copies; ++k) {
        // Three copies with a detune of 0.2 sit at -0.1, 0 and +0.1 semitones. A lone copy would
        // divide by zero, hence the test.
        const double spread =
            copies > 1 ? l.detune * (static_cast<double>(k) / (copies - 1) - 0.5) : 0;
        const double dt = std::min(0.5, f * std::pow(2.0, spread / 12.0) / rate);
        double& p = phase[static_cast<size_t>(k)];
        s += Oscillator(l.wave, p, dt, l.duty) * copyGain;
        p = Frac(p + dt);
      }
    }
    if (l.lowpass.from > 0) s = low.Low(s, l.lowpass.At(u), l.resonance, rate);
    if (l.highpass.from > 0) s = high.High(s, l.highpass.At(u), l.resonance, rate);
    out[i] = s * Envelope(l, t, gate) * l.gain;
  }
  return out;
}

double Peak(const std::vector<double>& v) {
  double p = 0;
  for (double x : v) p = std::max(p, std::fabs(x));
  return p;
}

int16_t ToSample(double x) {
  const double v = std::round(std::clamp(x, -1.0, 1.0) * 32767.0);
  return static_cast<int16_t>(v);
}

}  // namespace

double Glide::At(double t01) const {
  // A ratio needs both ends above zero, so other glides run in a straight line. From 200 to 800
  // the midpoint is 400, not 500.
  if (from == to || from <= 0 || to <= 0) return from + (to - from) * t01;
  return from * std::pow(to / from, t01);
}

Sound RenderEffect(const Effect& e, int rate) {
  const size_t n = static_cast<size_t>(std::lround(e.seconds * rate));
  std::vector<double> mix(n);
  for (const Layer& l : e.layers) {
    const double gate = l.length >= 0 ? l.length : std::max(0.0, e.seconds - l.start);
    const std::vector<double> part = RenderLayer(l, gate, rate);
    const size_t at = static_cast<size_t>(std::lround(l.start * rate));
    for (size_t i = 0; i < part.size() && at + i < n; ++i) mix[at + i] += part[i];
  }
  // A short fade at the very end, so a sound cut by its length ends without a click.
  const size_t fade = std::min(n, static_cast<size_t>(rate / 250));
  // The last sample goes to exactly 0. Fading before the peak is measured lets the scaling still
  // land on the wanted peak.
  for (size_t i = 0; i < fade; ++i) mix[n - 1 - i] *= static_cast<double>(i) / fade;
  const double peak = Peak(mix);
  Sound s;
  s.name = e.name;
  s.sampleRate = rate;
  s.samples.resize(n);
  const double scale = peak > 0 ? e.peak / peak : 0;
  for (size_t i = 0; i < n; ++i) s.samples[i] = ToSample(mix[i] * scale);
  return s;
}

Sound RenderSong(const Song& song, int rate) {
  const double stepSeconds = 60.0 / song.tempo / song.stepsPerBeat;
  const auto frameOf = [&](double seconds) {
    return static_cast<size_t>(std::lround(seconds * rate));
  };
  const size_t n = frameOf(song.steps * stepSeconds);
  // Ring positions below are taken modulo n, so an empty loop has to stop here.
  if (n == 0) throw std::runtime_error(song.name + ": the song has no length");
  std::vector<double> left(n), right(n), sendL(n), sendR(n);
  for (const Track& track : song.tracks) {
    // Constant-power panning.
    const double angle = (std::clamp(track.pan, -1.0, 1.0) + 1.0) * kPi / 4.0;
    const double gl = std::cos(angle) * track.gain, gr = std::sin(angle) * track.gain;
    for (const Note& note : track.notes) {
      const Layer& base = track.instrument;
      const double gate = base.length >= 0 ? base.length : note.steps * stepSeconds * track.legato;
      std::vector<double> pitches = note.pitches;
      // The 0 is never used as a pitch; it only makes the loop below run once. A rest on a pitched
      // track has no pitches and adds nothing.
      if (track.ownPitch) pitches = {0};
      for (double hz : pitches) {
        Layer l = base;
        if (!track.ownPitch) {
          // Keeps the instrument's glide as a ratio: one from 440 to 220, played at 880, runs from
          // 880 to 440.
          const double ratio = base.pitch.from > 0 ? base.pitch.to / base.pitch.from : 1.0;
          l.pitch = Glide{hz, hz * ratio};
        }
        const std::vector<double> part = RenderLayer(l, gate, rate);
        // Whatever rings past the loop's end is heard again from its start.
        const size_t at = frameOf(note.step * stepSeconds + l.start);
        for (size_t i = 0; i < part.size(); ++i) {
          const size_t k = (at + i) % n;
          left[k] += part[i] * gl;
          right[k] += part[i] * gr;
          sendL[k] += part[i] * gl * track.echo;
          sendR[k] += part[i] * gr * track.echo;
        }
      }
    }
  }
  // A ping-pong echo, run round the loop until it has settled into the
  // loop's own steady state, so the echoes of the end sound at the start.
  const size_t d = frameOf(song.echoBeats * 60.0 / song.tempo);
  const double fb = std::clamp(song.echoFeedback, 0.0, 0.95);
  if (d > 0 && d < n && fb > 0) {
    std::vector<double> yl(n), yr(n);
    // Repeats until feedback shrinks an echo to a millionth, converted to loops, plus one.
    // Feedback 0.35 takes about 13.2 repeats; with a 0.375 s delay in an 8 s loop that is 0.62
    // loops, so 2 rounds.
    const double rounds = std::ceil(std::log(1e-6) / std::log(fb) * static_cast<double>(d) / n) + 1;
    const size_t total = static_cast<size_t>(rounds) * n;
    for (size_t i = 0; i < total; ++i) {
      const size_t k = i % n, from = (i + n - d) % n;
      const double l = sendL[k] + fb * yr[from];
      const double r = sendR[k] + fb * yl[from];
      yl[k] = l;
      yr[k] = r;
    }
    // Only the delayed part is added, as the direct sound is already in the mix. Each side takes
    // the other's buffer, so the first echo of a sound on the left is heard on the right.
    for (size_t k = 0; k < n; ++k) {
      const size_t from = (k + n - d) % n;
      left[k] += fb * yr[from];
      right[k] += fb * yl[from];
    }
  }
  // One scale for both channels keeps the panning as mixed.
  const double peak = std::max(Peak(left), Peak(right));
  const double scale = peak > 0 ? song.peak / peak : 0;
  Sound s;
  s.name = song.name;
  s.channels = 2;
  s.sampleRate = rate;
  s.vorbis = true;
  s.vorbisQuality = song.vorbisQuality;
  s.samples.resize(2 * n);
  for (size_t k = 0; k < n; ++k) {
    s.samples[2 * k] = ToSample(left[k] * scale);
    s.samples[2 * k + 1] = ToSample(right[k] * scale);
  }
  return s;
}

std::vector<Sound> RenderAll(const Description& d) {
  std::vector<Sound> out;
  for (const Effect& e : d.effects) out.push_back(RenderEffect(e, d.sampleRate));
  for (const Song& s : d.songs) out.push_back(RenderSong(s, d.sampleRate));
  return out;
}

bool NoteFrequency(const std::string& name, double& hz) {
  static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return false;
  int semitone = kSemitone[name[0] - 'A'];
  size_t i = 1;
  if (name[i] == '#')
    ++semitone, ++i;
  else if (name[i] == 'b')
    --semitone, ++i;
  if (i >= name.size()) return false;
  bool negative = false;
  if (name[i] == '-') negative = true, ++i;
  if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') return false;
  const int octave = (name[i] - '0') * (negative ? -1 : 1);
  // A4 is 12 * 5 + 9 = 69, hence 440 Hz. A flat may take the semitone below 0: Cb4 gives 59, the
  // same as B3.
  const int midi = 12 * (octave + 1) + semitone;
  hz = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
  return true;
}

}  // namespace sfxgen
