#pragma once

namespace sw {

class ParticleEffect;

/// What draws particle effects: a service the platform installs (the
/// recording backend headless, a renderer on the desktop). Effects call it
/// with themselves; a backend reads their fields and entity pose, and may key
/// its own state by the effect's InstanceId. Without one installed, effects
/// keep their state and nothing is drawn.
class ParticleBackend {
 public:
  virtual ~ParticleBackend() = default;
  /// The effect starts a cycle now, from its beginning.
  virtual void Play(const ParticleEffect& effect) = 0;
  /// The effect stops emitting; particles already alive may fade out.
  virtual void Stop(const ParticleEffect& effect) = 0;
  /// The effect is being destroyed; anything kept for it can go.
  virtual void Release(const ParticleEffect& /*effect*/) {}
};

}  // namespace sw
