#pragma once

// What every sound of a world shares, whichever backend plays it: the mute
// switch, the loudness of the two buses (music, effects) and the slow-motion
// feel. While the time scale is below 1 all sound
// glides down in pitch and loses its top end over a short breath of real
// time; when the scale is back at 1 it snaps back at once. One per world, made
// on first use and kept by the world's services, so it outlives scene changes
// (a mute chosen on the title screen holds in the levels; the game's settings
// keep it, and the volumes, across runs).
//
// A pre-frame hook, added with the mix, moves the feel towards the time scale
// of the frame before and hands the mix to the installed `AudioBackend`.

#include "engine/math/Random.h"

namespace sw {

class World;

class AudioMix {
 public:
  /// Pitch factor on every sound in full slow motion.
  static constexpr float kSlowPitch = 0.8f;
  /// High-frequency gain of the low-pass on every sound in full slow motion (1: open).
  static constexpr float kSlowTone = 0.2f;
  /// Real seconds the glide into slow motion takes.
  static constexpr float kGlideSeconds = 0.2f;
  /// Runs after the widgets, so a mute clicked this frame is heard this frame.
  static constexpr int kPreFrameOrder = 200;

  /// The world's mix, made (with its hook) on first use.
  static AudioMix& Of(World& world);

  bool Muted() const { return muted_; }
  void SetMuted(bool muted) { muted_ = muted; }
  /// A factor on the loudness of every sound, 0 to 1: 1 normally, lower while the game is
  /// paused so its music steps back. Out-of-range values are clamped.
  float Duck() const { return duck_; }
  void SetDuck(float gain) { duck_ = gain < 0 ? 0 : gain > 1 ? 1 : gain; }

  /// Loudness factor, 0 to 1, of the sources marked `music` and of all the others (effects).
  float MusicVolume() const { return musicVolume_; }
  float EffectsVolume() const { return effectsVolume_; }
  /// Clamped to [0, 1]; NaN counts as 0.
  void SetMusicVolume(float volume) { musicVolume_ = ClampVolume(volume); }
  void SetEffectsVolume(float volume) { effectsVolume_ = ClampVolume(volume); }
  /// The bus factor a source gets on top of its own volume.
  float BusVolume(bool music) const { return music ? musicVolume_ : effectsVolume_; }

  /// Pitch factor every sound gets now: 1 at full speed, down to `kSlowPitch`.
  float Pitch() const { return 1 - (1 - kSlowPitch) * slow_; }
  /// High-frequency gain every sound gets now: 1 at full speed, down to `kSlowTone`.
  float Tone() const { return 1 - (1 - kSlowTone) * slow_; }
  /// How far into slow motion the feel is, 0 to 1.
  float Slowness() const { return slow_; }

  /// One frame's step: towards full slow motion over `kGlideSeconds` while
  /// `timeScale` is below 1, straight back to 0 otherwise.
  void Advance(float timeScale, float realSeconds);

  /// The draws that give sounds their variety (a random pitch, a clip out of
  /// several): a generator of their own, seeded the same in every run, so what
  /// the game plays never shifts the draws of the game itself.
  Random& Chance() { return chance_; }

 private:
  static float ClampVolume(float v) { return v > 0 ? (v < 1 ? v : 1) : 0; }

  bool muted_ = false;
  float musicVolume_ = 1;
  float effectsVolume_ = 1;
  float duck_ = 1;
  float slow_ = 0;
  Random chance_;
};

}  // namespace sw
