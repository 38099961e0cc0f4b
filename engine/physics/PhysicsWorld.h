#pragma once

namespace sw {

class World;

/// Kinematic bodies, colliders and trigger events of one world.
class PhysicsWorld {
 public:
  explicit PhysicsWorld(World& world) : world_(&world) {}

  /// Applies pending move requests and integrates velocities over `dt`.
  void Simulate(float dt);
  /// Finds overlaps that began or ended during this step and delivers them.
  void DispatchTriggers();

 private:
  World* world_;
};

}  // namespace sw
