#pragma once

// A coin: at each enable it picks a scatter point on the ground plane (height
// 0) within `speed` units of where it came into play, and each physics step it
// covers the fraction "step length in seconds" of its remaining way there, so
// it eases in ever smaller steps. Within the scene's Magnet's range it covers
// magnetPower × step of its remaining way to the magnet instead. It moves by
// rigid-body move requests, and its rotation is its target position read as
// Euler angles in degrees, so it spins while it moves and rests when it rests.

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vec3.h"

namespace sw {
class RigidBody;
}

namespace starward {

class Magnet;

class CoinMovement : public sw::Component {
 public:
  float speed = 3;  // scatter radius, world units

  static void DeclareRequirements(std::vector<const sw::ComponentType*>& r);

  void OnCreate() override;
  void OnEnable() override;
  void OnStart() override;
  void OnPhysicsStep() override;

 private:
  sw::Ref<sw::RigidBody> rb;
  sw::Vec3 movement;  // the scatter point of this appearance
  sw::Vec3 target;    // where this step moves the coin
  /// The scene's magnet, looked up once at start; without one the coin stays still.
  sw::Ref<Magnet> magnet;
};

}  // namespace starward
