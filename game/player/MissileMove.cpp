#include "game/player/MissileMove.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/MathHelpers.h"
#include "engine/math/Vec3.h"
#include "engine/physics/RigidBody.h"

namespace starward {

void MissileMove::OnCreate() {
  CacheBody();
  physicsTimeStep = sw::WaitSeconds(Time().fixedDeltaTime);
}

void MissileMove::OnStart() {
  if (isPlayer) return;
  if (sw::Entity* ship = GetWorld().FindWithTag("Player")) target = ship;
}

void MissileMove::OnEnable() {
  // The routine's first step runs here, before the new target is chosen and before the firing
  // gun turns the missile by its fan angle and sets its speed.
  StartRoutine(StartFollow(followDuration));
  if (!isPlayer) return;
  // One list for every missile of the thread: each search ends before the next begins, and the
  // room one grew serves all, so a first firing allocates nothing once any missile has searched.
  thread_local std::vector<sw::Entity*> enemies;
  enemies.clear();
  GetWorld().FindAllWithTag("Enemy", enemies);
  if (!enemies.empty()) target = FindEnemy(enemies);
}

sw::Entity* MissileMove::FindEnemy(const std::vector<sw::Entity*>& enemies) const {
  // The first of the nearest in hierarchy order: the same choice as a stable sort by distance.
  const sw::Vec3 from = GetEntity().Position();
  sw::Entity* nearest = enemies.front();
  float best = sw::Distance(from, nearest->Position());
  for (sw::Entity* e : enemies) {
    const float d = sw::Distance(from, e->Position());
    if (d < best) {
      best = d;
      nearest = e;
    }
  }
  return nearest;
}

sw::Routine MissileMove::StartFollow(float followDuration) {
  // `followDuration` is this routine's own copy: the time left of this firing's homing.
  while (followDuration > 0) {
    const float step = Time().fixedDeltaTime;
    followDuration -= step;
    sw::Entity& self = GetEntity();
    if (sw::Entity* aim = target.Get()) {
      const sw::Vec3 direction = aim->Position() - self.Position();
      self.SetRotation(sw::slerpClamped(self.Rotation(), sw::rotationLookingAlong(direction),
                                        rotateSpeed * step));
    }
    myRb->velocity = self.Forward() * speed;
    co_await physicsTimeStep;
  }
}

}  // namespace starward
