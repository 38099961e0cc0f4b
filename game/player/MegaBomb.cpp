/*
 * Delivers a whole blast within one call: a sphere query collects the colliders around the entity,
 * and the tag of each one's entity decides whether it goes back to the pool, takes damage or is
 * passed over. The upgrade's radius and damage apply only once the start step has read them.
 * Nothing here limits how often a blast can be set off.
 */
#include "game/player/MegaBomb.h"

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/ParticleEffect.h"
#include "game/level/HealthSystem.h"
#include "game/player/UpgradeRow.h"
#include "game/pool/PoolingManager.h"

namespace starward {

void MegaBomb::OnStart() {
  // Done before `radius` is replaced: a scene radius of 2 and an authored size of 1.5 give a start
  // size of 3.
  if (sw::ParticleEffect* effect = mbFX.Get())
    effect->startSize = sw::MinMaxFloat(radius * effect->startSize.Constant());
  // The store is asked once per field.
  radius = UpgradeRow("MegaBomb", &StatsManager::megaBombUpgradeList).radius;
  damage = UpgradeRow("MegaBomb", &StatsManager::megaBombUpgradeList).damage;
}

void MegaBomb::OnFrame() {
  if (GetWorld().Input().GetKeyDown(sw::Key::B)) DeployBomb();
}

void MegaBomb::DeployBomb() {
  sw::World& world = GetWorld();
  world.GetLog().Info("Bombe sluppet");
  // Without its effect the blast still hits.
  if (sw::ParticleEffect* effect = mbFX.Get()) effect->Play();
  world.Physics().OverlapSphere(GetEntity().Position(), radius, inReach);
  // Checked handles: a death run by one hit may end colliders found for a later one.
  targets.assign(inReach.begin(), inReach.end());
  for (const sw::Ref<sw::Collider>& target : targets) {
    sw::Collider* hit = target.Get();
    if (!hit) continue;
    sw::Entity& enemy = hit->GetEntity();
    // A bullet that is already inactive is not returned a second time; it drops through to the
    // enemy test below, which its tag fails.
    if (clearsBullets && enemy.CompareTag("EnemyBullet") && enemy.ActiveInHierarchy()) {
      if (PoolingManager* pool = PoolingManager::instance.Get()) pool->ReturnObject(&enemy, 0);
      continue;
    }
    HealthSystem* health = enemy.GetComponent<HealthSystem>();
    // The query is not narrowed to enemies, so an entity with health but another tag is spared
    // here.
    if (!health || !enemy.CompareTag("Enemy")) continue;
    health->TakeDamage(damage, *hit);
    hitLine.assign(enemy.Name()).append(" is hit by the bomb.");
    world.GetLog().Info(hitLine);
  }
}

}  // namespace starward
