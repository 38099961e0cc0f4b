#include "game/level/HealthSystem.h"

#include <algorithm>

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/MathHelpers.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "game/level/DamageText.h"
#include "game/level/DeathSystem.h"
#include "game/level/LevelManager.h"
#include "game/pool/PoolingManager.h"
#include "game/progress/StatsManager.h"

namespace starward {

void HealthSystem::OnEnable() {
  // Enable restores health only: a death's tag, colliders and hidden bar stay.
  if (isEnemy) {
    tagName = "Bullet";
  } else {
    tagName = "EnemyBullet";
    StatsManager& stats = *StatsManager::instance;
    maxHealth = stats.GetStatsValue("Health", stats.healthUpgradeList);
  }
  currentHealth = maxHealth;
}

void HealthSystem::OnStart() {
  // Looked up first: a scene without a level manager fails the count below, and the death
  // must still work.
  deathScript = GetComponent<DeathSystem>();
  if (isEnemy) LevelManager::instance->totalEnemy += 1;
}

void HealthSystem::OnTriggerEnter(sw::Collider& other) {
  sw::Entity& bullet = other.GetEntity();
  if (!bullet.CompareTag(tagName)) return;
  if (!isEnemy) LevelManager::instance->medals->untouched = false;
  std::optional<float> damage = ParseDamage(bullet.Name());
  // Ends the hit: no damage, no effect, and the bullet stays in play.
  if (!damage)
    throw sw::EngineError("'" + bullet.Path() + "' is tagged " + tagName + " but its name '" +
                          bullet.Name() + "' is not a damage value");
  TakeDamage(*damage, other);
  PoolingManager::instance->ReturnObject(&bullet, 0);
}

void HealthSystem::TakeDamage(float damage, sw::Collider& other) {
  if (!isEnemy) LevelManager::instance->medals->untouched = false;
  const sw::Vec3 p = GetEntity().Position();
  const sw::Vec3 c = other.ClosestPointOnBounds(p);
  PoolingManager& pool = *PoolingManager::instance;
  // An exhausted pool shows no effect; the damage still applies.
  if (sw::Entity* effect = pool.UseObject(hitEffect, c, sw::rotationLookingAlong(c - p)))
    pool.ReturnObject(effect, 1);
  currentHealth -= damage;
  CheckHealth();
  UpdateUI();
}

void HealthSystem::CheckHealth() {
  if (currentHealth > 0) return;
  if (DeathSystem* death = deathScript.Get()) death->Death();
  if (sw::Entity* bar = healthBar.Get()) {
    // A bar at the root of the scene has no frame to hide, so it hides itself.
    sw::Entity* frame = bar->Parent() ? bar->Parent() : bar;
    frame->SetActive(false);
  }
  if (isEnemy && isSpawned) {
    sw::Entity& self = GetEntity();
    GetWorld().GetLog().Info("Pang " + self.Name());
    LevelManager::instance->AddEnemyKill(sw::randomInt(minScore, maxScore));
    self.SetTag("Untagged");
  }
}

void HealthSystem::Heal(float amount) {
  if (currentHealth <= 0 || !(amount > 0)) return;
  currentHealth = std::min(maxHealth, currentHealth + amount);
  UpdateUI();
}

void HealthSystem::UpdateUI() {
  sw::Entity* bar = healthBar.Get();
  if (!bar) return;
  // A zero maximum (a ship whose "Health" statistic is missing) shows an empty bar, not NaN.
  const float fraction = maxHealth != 0 ? currentHealth / maxHealth : 0.0f;
  bar->SetLocalScale({fraction, 1, 1});
}

}  // namespace starward
