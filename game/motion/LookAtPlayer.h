#pragma once

// Turns an entity each frame about the vertical towards the player's ship:
// the target rotation keeps only the heading, so pitch and roll level out
// while the entity faces the ship.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vec3.h"

namespace sw {
class Entity;
}

namespace starward {

class LookAtPlayer : public sw::Component {
 public:
  /// Scene data: slerp factor per second of game time.
  float rotateSpeed = 2;

  /// Looks up the ship, the active entity tagged "Player"; one made later is not found.
  void OnStart() override;
  void OnFrame() override;

 private:
  sw::Ref<sw::Entity> player;
  /// The last horizontal direction towards the ship.
  sw::Vec3 lookDir;
};

}  // namespace starward
