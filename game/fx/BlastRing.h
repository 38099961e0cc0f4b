#pragma once

// A ring that sweeps out from a blast and fades: on `Play` the entity's local
// scale grows from `startScale` to `endScale` (X and Z; Y stays) over
// `duration` seconds of game time, easing out, while the MeshRenderer on the
// entity fades from its own colour to clear, slowly at first. Between plays the renderer is
// off. It plays each time it is enabled when `playOnEnable` is set (a pooled
// effect), and each time the `trigger` effect starts playing (the bomb's
// particle effect), so a blast needs no extra binding. With `reachOf` set the
// sweep ends at that bomb's radius at the moment it plays (the ring mesh has an
// outer radius of 1), so an upgraded bomb shows how far it really reaches.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"

namespace sw {
class MeshRenderer;
class ParticleEffect;
}  // namespace sw

namespace starward {

class MegaBomb;

class BlastRing : public sw::Component {
 public:
  float startScale = 0.2f;
  float endScale = 6;
  float duration = 0.45f;
  bool playOnEnable = false;
  /// Optional: the ring plays whenever this effect starts a cycle.
  sw::Ref<sw::ParticleEffect> trigger;
  /// Optional: the bomb whose radius, in world units, the sweep ends at in place of `endScale`.
  sw::Ref<MegaBomb> reachOf;

  /// Starts the sweep from the beginning.
  void Play();
  bool IsPlaying() const { return elapsed < duration; }

  void OnStart() override;
  void OnEnable() override;
  void OnFrame() override;

 private:
  void Apply();

  sw::Ref<sw::MeshRenderer> renderer;  // the entity's own, found at start
  sw::Color base;                      // its colour at start
  float elapsed = 1e9f;                // game seconds into the sweep; past duration when idle
  bool triggerWasPlaying = false;
  bool started = false;
};

}  // namespace starward
