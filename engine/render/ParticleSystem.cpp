/*
 * Simulates particles on the CPU for the effects that call Play, Stop and Release, which find
 * their state by a linear search on InstanceId. Play restarts the state's clock and emits the
 * burst. Update ages, moves and removes particles before it emits new ones, so a new particle
 * first moves on the following Update. Stop leaves living particles to age out, while Release
 * drops them with the state.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Entity.h"
#include "engine/core/World.h"

namespace sw {

Color Particle::ColorIn(const ParticleEffect& effect) const {
  // A lifetime of zero or less counts as fully aged, which avoids dividing by zero.
  const float t = lifetime > 0 ? std::clamp(age / lifetime, 0.0f, 1.0f) : 1.0f;
  return effect.startColor + (effect.endColor - effect.startColor) * t;
}

float Particle::SizeIn(const ParticleEffect& effect) const {
  const float t = lifetime > 0 ? std::clamp(age / lifetime, 0.0f, 1.0f) : 1.0f;
  return size * (1 + (effect.endSize - 1) * t);
}

ParticleSystem::EffectState& ParticleSystem::StateOf(const ParticleEffect& effect) {
  for (EffectState& s : effects_)
    if (s.id == effect.InstanceId()) return s;
  // Growing the vector may move its elements, so a reference from an earlier call must not be kept
  // across this one.
  EffectState& s = effects_.emplace_back();
  s.id = effect.InstanceId();
  s.effect = const_cast<ParticleEffect*>(&effect);
  return s;
}

void ParticleSystem::Play(const ParticleEffect& effect) {
  EffectState& s = StateOf(effect);
  s.emitting = true;
  s.cycleStart = world_->Time().time;
  s.emitCarry = 0;
  if (effect.burstCount > 0) Emit(s, effect, effect.burstCount);
}

void ParticleSystem::Stop(const ParticleEffect& effect) {
  for (EffectState& s : effects_)
    if (s.id == effect.InstanceId()) s.emitting = false;
}

void ParticleSystem::Release(const ParticleEffect& effect) {
  for (size_t i = 0; i < effects_.size(); ++i)
    if (effects_[i].id == effect.InstanceId()) {
      effects_[i] = std::move(effects_.back());
      effects_.pop_back();
      return;
    }
}

void ParticleSystem::Emit(EffectState& s, const ParticleEffect& effect, int count) {
  const int room = std::max(0, effect.maxParticles - static_cast<int>(s.particles.size()));
  count = std::min(count, room);
  if (count <= 0) return;
  if (s.particles.capacity() < static_cast<size_t>(effect.maxParticles))
    s.particles.reserve(static_cast<size_t>(effect.maxParticles));
  const Entity& e = effect.GetEntity();
  const Vec3 origin = e.Position();
  const Quat rotation = e.Rotation();
  // Directions uniform over the spherical cap of the cone around +Z.
  const float maxAngle =
      std::clamp(effect.coneAngle, 0.0f, 180.0f) * (std::numbers::pi_v<float> / 180);
  const float minCos = std::cos(maxAngle);
  for (int i = 0; i < count; ++i) {
    Particle& p = s.particles.emplace_back();
    // Drawing the cosine evenly, not the angle, keeps directions from crowding around the axis. At
    // 180 degrees minCos is -1, so the cosine spans the whole sphere.
    const float cosT = 1 - random_.Float(0, 1) * (1 - minCos);
    const float sinT = std::sqrt(std::max(0.0f, 1 - cosT * cosT));
    const float phi = random_.Float(0, 2 * std::numbers::pi_v<float>);
    const Vec3 dir = rotation * Vec3{sinT * std::cos(phi), sinT * std::sin(phi), cosT};
    p.position = origin;
    p.velocity = dir * effect.startSpeed.At(random_.Float(0, 1));
    p.age = 0;
    p.lifetime = effect.startLifetime.At(random_.Float(0, 1));
    p.size = effect.startSize.At(random_.Float(0, 1));
  }
}

void ParticleSystem::Update(float dt) {
  const double now = world_->Time().time;
  for (EffectState& s : effects_) {
    const ParticleEffect* owner = s.effect.Get();
    // Clamped at zero so that a long frame stops a particle instead of reversing it: drag 4 with
    // dt 0.5 would otherwise give -1.
    const float keep = owner ? std::max(0.0f, 1 - std::max(0.0f, owner->drag) * dt) : 1.0f;
    for (size_t i = 0; i < s.particles.size();) {
      Particle& p = s.particles[i];
      p.age += dt;
      if (p.age >= p.lifetime) {
        // The index stays put, so the particle moved in from the back is also updated this frame.
        p = s.particles.back();
        s.particles.pop_back();
        continue;
      }
      p.position += p.velocity * dt;
      p.velocity *= keep;
      ++i;
    }
    const ParticleEffect* effect = s.effect.Get();
    if (!effect || !s.emitting) continue;
    if (!effect->looping && now - s.cycleStart >= static_cast<double>(effect->duration)) {
      s.emitting = false;
      continue;
    }
    // The carry keeps fractions between frames: at rate 10 and dt 0.25, 2.5 emits 2 and leaves
    // 0.5, then 3.0 emits 3. Particles refused by the cap are not owed later.
    s.emitCarry += std::max(0.0f, effect->emissionRate) * dt;
    const int count = static_cast<int>(s.emitCarry);
    s.emitCarry -= static_cast<float>(count);
    Emit(s, *effect, count);
  }
}

size_t ParticleSystem::ParticleCount() const {
  size_t n = 0;
  for (const EffectState& s : effects_) n += s.particles.size();
  return n;
}

}  // namespace sw
