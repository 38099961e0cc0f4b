#pragma once

#include "engine/core/Component.h"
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

  /// Starts a cycle from its beginning, also when already playing.
  void Play();
  /// Stops emitting.
  void Stop();
  /// Played and not stopped since; a non-looping effect stops playing once
  /// `duration` of game time has passed.
  bool IsPlaying() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  bool playing_ = false;
  double startedAt_ = 0;  // game time of the last Play
};

}  // namespace sw
