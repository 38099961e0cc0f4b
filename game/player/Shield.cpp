#include "game/player/Shield.h"

#include "engine/core/Errors.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/math/MathHelpers.h"
#include "engine/physics/Collider.h"
#include "game/level/HealthSystem.h"
#include "game/player/UpgradeRow.h"
#include "game/pool/PoolingManager.h"

namespace starward {
namespace {

constexpr float kAnimationSeconds = 0.5f;  // scaled frame time of growing, and of shrinking
constexpr float kEasePerFrame = 0.1f;
constexpr float kDamage = 1000;

}  // namespace

void Shield::ShieldUp() {
  StartRoutine(EngageShield());
}

void Shield::OnStart() {
  GetEntity().SetLocalScale(sw::Vec3::Zero());
  col = GetComponent<sw::Collider>();
  if (!col) throw sw::EngineError("the shield has no collider on its entity");
  col->SetEnabled(false);
  shieldDelay = sw::WaitSeconds(shieldDuration);  // in force should the store not answer
  shieldDuration = UpgradeRow("Shield", &StatsManager::shieldUpgradeList).shieldDuration;
  shieldDelay = sw::WaitSeconds(shieldDuration);
}

void Shield::OnFrame() {
  if (GetWorld().Input().GetKeyDown(sw::Key::S)) StartRoutine(EngageShield());
}

sw::Routine Shield::EngageShield() {
  sw::Entity& self = GetEntity();
  col->SetEnabled(true);
  float inTime = kAnimationSeconds;
  float outTime = kAnimationSeconds;
  while (inTime > 0) {
    inTime -= Time().deltaTime;
    self.SetLocalScale(sw::lerpClamped(self.LocalScale(), sw::Vec3::One(), kEasePerFrame));
    co_await sw::NextFrame{};
  }
  co_await shieldDelay;
  while (outTime > 0) {
    outTime -= Time().deltaTime;
    self.SetLocalScale(sw::lerpClamped(self.LocalScale(), sw::Vec3::Zero(), kEasePerFrame));
    co_await sw::NextFrame{};
  }
  self.SetLocalScale(sw::Vec3::Zero());
  col->SetEnabled(false);
}

void Shield::OnTriggerEnter(sw::Collider& other) {
  sw::Entity& target = other.GetEntity();
  if (!target.CompareTag("Enemy") && !target.CompareTag("EnemyBullet")) return;
  const sw::Vec3 centre = GetEntity().Position();
  const sw::Vec3 hit = other.ClosestPointOnBounds(centre);
  PoolingManager& pool = *PoolingManager::instance;
  // An exhausted pool shows no effect; the hit itself still counts.
  if (sw::Entity* effect = pool.UseObject(hitEffect, hit, sw::rotationLookingAlong(hit - centre)))
    pool.ReturnObject(effect, 1);
  if (HealthSystem* health = target.GetComponent<HealthSystem>())
    health->TakeDamage(kDamage, other);
  else
    target.SetActive(false);  // an enemy bullet goes back to its pool this way
}

void Shield::OnDisable() {
  // Disabling the component alone leaves its engagements running; they end it themselves.
  if (GetEntity().ActiveInHierarchy()) return;
  sw::Collider* own = col.Get();
  if (!own || !own->Enabled()) return;
  GetEntity().SetLocalScale(sw::Vec3::Zero());
  own->SetEnabled(false);
}

}  // namespace starward
