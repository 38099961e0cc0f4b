#pragma once

// The particle backend that simulates what renderers draw. Each effect that
// has ever played keeps a state here, keyed by its InstanceId: its particles
// in world space (position, velocity, age, lifetime, size) and its emission
// clock. `Update` advances every state by one frame of game time: it emits
// (a burst when a cycle starts, then `emissionRate` per second, up to
// `maxParticles`), moves and ages the particles and drops the dead by
// swapping the last into their slot. Particles outlive a stop and fade out.
// Randomness comes from the system's own generator, so drawing never changes
// the game. Per-effect storage grows to the effect's peak once, then frames
// allocate nothing.

#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Random.h"
#include "engine/math/Vec3.h"
#include "engine/render/ParticleBackend.h"
#include "engine/render/ParticleEffect.h"

namespace sw {

class World;

struct Particle {
  Vec3 position, velocity;  // world units, units per second
  float age = 0, lifetime = 1;
  float size = 1;  // world units across
  /// Colour at its current age, from the effect's start and end colours.
  Color ColorIn(const ParticleEffect& effect) const;
  /// Size at its current age, from its start size and the effect's `endSize`.
  float SizeIn(const ParticleEffect& effect) const;
};

class ParticleSystem : public ParticleBackend {
 public:
  struct EffectState {
    Ref<ParticleEffect> effect;
    int64_t id = 0;
    bool emitting = false;
    double cycleStart = 0;  // game time the current cycle began
    float emitCarry = 0;    // fraction of a particle owed by the emission rate
    std::vector<Particle> particles;
  };

  explicit ParticleSystem(World& world, uint64_t seed = 0x7061727469636c65ULL)
      : world_(&world), random_(seed) {}

  void Play(const ParticleEffect& effect) override;
  void Stop(const ParticleEffect& effect) override;
  void Release(const ParticleEffect& effect) override;

  /// Advances every effect by `dt` seconds of game time (the frame's scaled time).
  void Update(float dt);

  const std::vector<EffectState>& Effects() const { return effects_; }
  /// Particles alive over all effects.
  size_t ParticleCount() const;

 private:
  EffectState& StateOf(const ParticleEffect& effect);
  void Emit(EffectState& s, const ParticleEffect& effect, int count);

  World* world_;
  Random random_;
  std::vector<EffectState> effects_;
};

}  // namespace sw
