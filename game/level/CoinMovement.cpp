/*
 * Moves a coin through its rigid body, one eased step per physics tick. Enabling picks the scatter
 * point, start finds the magnet, and each step reads both to choose its target.
 */
#include "game/level/CoinMovement.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/MathHelpers.h"
#include "engine/math/Random.h"
#include "engine/physics/RigidBody.h"
#include "game/level/Magnet.h"

namespace starward {

void CoinMovement::DeclareRequirements(std::vector<const sw::ComponentType*>& r) {
  r.push_back(&sw::TypeOf<sw::RigidBody>());
}

void CoinMovement::OnCreate() {
  rb = GetComponent<sw::RigidBody>();
}

void CoinMovement::OnEnable() {
  movement = GetEntity().Position() + sw::randomInUnitSphere() * speed;
  movement.y = 0;
}

void CoinMovement::OnStart() {
  magnet = GetWorld().FindComponent<Magnet>();
}

void CoinMovement::OnPhysicsStep() {
  Magnet* m = magnet.Get();
  if (!m) return;
  sw::RigidBody& body = *rb;
  const float s = Time().fixedDeltaTime;
  const sw::Vec3 position = body.Position();
  const sw::Vec3 pull = m->GetEntity().Position();
  // With a 0.02 s step, a coin 3 units away moves 0.06 units, then 2% of the remaining 2.94.
  target = sw::lerpClamped(position, movement, s);
  if ((pull - position).SqrLength() <= m->magnetRange * m->magnetRange)
    target = sw::lerpClamped(position, pull, m->magnetPower * s);
  body.MovePosition(target);
  body.MoveRotation(sw::eulerRotation(target.x, target.y, target.z));
}

}  // namespace starward
