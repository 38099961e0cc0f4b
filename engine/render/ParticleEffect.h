#pragma once

#include "engine/core/ActionJournal.h"
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/render/MinMaxFloat.h"

namespace sw {

/// A particle effect on its entity. Play and Stop go to the world's
/// `ParticleBackend`; the effect itself keeps whether it is playing, so game
/// code reads the same state headless and on the desktop. An effect on an
/// inactive entity, or disabled, does not play.
class ParticleEffect : public Component {
 public:
  /// Size of each particle as it is emitted, world units; a constant or a range.
  MinMaxFloat startSize{1};
  /// Length of one emission cycle, seconds of game time.
  float duration = 5;
  /// Whether a cycle repeats until stopped.
  bool looping = true;
  /// Whether the effect plays each time it becomes active.
  bool playOnEnable = true;

  // How a drawing backend emits and moves particles; the component itself
  // only keeps them for the backend to read.
  /// Particles emitted per second of game time while a cycle runs.
  float emissionRate = 10;
  /// Particles emitted at once when a cycle starts.
  int burstCount = 0;
  /// Seconds of game time each particle lives, drawn per particle.
  MinMaxFloat startLifetime{1};
  /// World units per second along the emission direction, drawn per particle.
  MinMaxFloat startSpeed{5};
  /// Half-angle in degrees of the cone around the entity's forward (+Z) axis
  /// that particles leave along; 180 sends them every way.
  float coneAngle = 25;
  /// Colour at birth and at the end of life; a particle's colour moves
  /// linearly from one to the other over its lifetime.
  Color startColor = Color::White();
  Color endColor{1, 1, 1, 0};
  /// Each particle's size at the end of its life, as a multiple of its start
  /// size; it changes linearly over the lifetime (0: shrinks away, 3: a puff).
  float endSize = 1;
  /// Fraction of its speed a particle loses per second of game time (0: none),
  /// so bursts fly out fast and settle.
  float drag = 0;
  /// At most this many particles of this effect are alive at once.
  int maxParticles = 1000;

  /// Starts a cycle from its beginning, also when already playing.
  void Play();
  /// Stops emitting.
  void Stop();
  /// Played and not stopped since; a non-looping effect stops playing once
  /// `duration` of game time has passed.
  bool IsPlaying() const;
  /// The plays and stops that took effect, with their frames.
  const ActionJournal& Journal() const { return journal_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  ActionJournal journal_;
  bool playing_ = false;
  double startedAt_ = 0;  // game time of the last Play
};

}  // namespace sw
