#pragma once

// A blast that damages, at once, every enemy collider within `radius` of the
// bomb's entity. It keeps no state between deployments: the power-up panel
// counts the uses.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace sw {
class Collider;
class ParticleEffect;
}  // namespace sw

namespace starward {

class MegaBomb : public sw::Component {
 public:
  /// Reach of the blast, world units. The scene value sizes the effect at start; then it is
  /// replaced by the current "MegaBomb" upgrade level's value.
  float radius = 2;
  /// Damage dealt to each enemy collider in reach; replaced at start by the current "MegaBomb"
  /// upgrade level's value.
  float damage = 5;
  /// Whether the blast also takes the enemies' bullets in reach out of play, back to the pool
  /// (scene data).
  bool clearsBullets = false;
  /// The blast effect (scene data); a bomb without one still hits.
  sw::Ref<sw::ParticleEffect> mbFX;

  /// Sets the bomb off: logs, plays the effect and damages every enemy collider in reach, in
  /// the order the sphere query returns them. An enemy with two colliders in reach is hit twice.
  void DeployBomb();

  /// Scales the effect's particles by the scene radius (a constant start size of scene radius x
  /// authored size, the upper end of a range), then reads radius and damage from the store.
  void OnStart() override;
  /// The B key sets the bomb off, for testing; the power-up panel counts no use for it.
  void OnFrame() override;

 private:
  // Scratch for the query and the log lines, kept so that a blast allocates nothing once
  // warmed up.
  std::vector<sw::Collider*> inReach;
  std::vector<sw::Ref<sw::Collider>> targets;
  std::string hitLine;
};

}  // namespace starward
