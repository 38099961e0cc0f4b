/*
 * Runs a firing of the beam as two routines joined by `laserFired`: one animates the scale and
 * switches the collider, the other burns at intervals while the flag is set. The trigger callbacks
 * deal the entry damage and keep the list of colliders that the burn routine works from. Whether a
 * firing runs its course or the entity is deactivated, the same cleanup resets the state for the
 * next one.
 */
#include "game/player/Laser.h"

#include "engine/core/Entity.h"
#include "engine/core/Errors.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/math/MathHelpers.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleEffect.h"
#include "game/level/HealthSystem.h"
#include "game/player/UpgradeRow.h"

namespace starward {
namespace {

constexpr float kFullSqrLength = 1;      // below this the beam still grows
// A uniform scale s has a squared length of 3 x s x s, so shrinking stops at a scale of about
// 0.058.
constexpr float kGoneSqrLength = 0.01f;  // above this the beam still shrinks
constexpr float kDamage = 50;

}  // namespace

void Laser::ShootLaser() {
  if (!laserFired) StartRoutine(FireLaser());
}

void Laser::OnStart() {
  col = GetComponent<sw::Collider>();
  if (!col) throw sw::EngineError("the laser has no collider on its entity");
  col->SetEnabled(false);
  laserDelay = sw::WaitSeconds(laserDuration);  // in force should the store not answer
  laserDuration = UpgradeRow("Laser", &StatsManager::laserUpgradeList).laserDuration;
  laserDelay = sw::WaitSeconds(laserDuration);
  burnWait = sw::WaitSeconds(burnInterval);
  inBeam.reserve(64);
  burning.reserve(64);
}

void Laser::OnFrame() {
  if (GetWorld().Input().GetKeyDown(sw::Key::L) && !laserFired) StartRoutine(FireLaser());
}

sw::Routine Laser::FireLaser() {
  sw::Entity& self = GetEntity();
  col->SetEnabled(true);
  // Set before the burn routine starts, since that routine's first step runs inside StartRoutine
  // and a clear flag would end it at once.
  laserFired = true;
  self.SetLocalScale(sw::Vec3::Zero());
  // Without its effect the beam still fires, and ends, rather than stay stuck.
  if (sw::ParticleEffect* effect = burstFX.Get()) effect->Play();
  if (burnDamage > 0) StartRoutine(Burn());
  while (self.LocalScale().SqrLength() < kFullSqrLength) {
    // With `animSpeed` 2 and a frame of 0.02 s, 4% of the remaining way is covered each time: 0,
    // 0.04, 0.0784.
    self.SetLocalScale(
        sw::lerpClamped(self.LocalScale(), sw::Vec3::One(), animSpeed * Time().deltaTime));
    co_await sw::NextFrame{};
  }
  self.SetLocalScale(sw::Vec3::One());
  co_await laserDelay;
  while (self.LocalScale().SqrLength() > kGoneSqrLength) {
    self.SetLocalScale(
        sw::lerpClamped(self.LocalScale(), sw::Vec3::Zero(), animSpeed * Time().deltaTime));
    co_await sw::NextFrame{};
  }
  EndFiring();
}

sw::Routine Laser::Burn() {
  while (laserFired) {
    co_await burnWait;
    if (!laserFired) break;
    // Should a hit change `inBeam` through the trigger callbacks, a loop over that list itself
    // would be left with invalid iterators.
    burning.assign(inBeam.begin(), inBeam.end());
    for (const sw::Ref<sw::Collider>& ref : burning) {
      sw::Collider* hit = ref.Get();
      if (!hit || !hit->Enabled() || !hit->GetEntity().CompareTag("Enemy")) continue;
      // A `burnDamage` of 20 with an interval of 0.25 s takes 5 per burn.
      if (HealthSystem* health = hit->GetEntity().GetComponent<HealthSystem>())
        health->TakeDamage(burnDamage * burnInterval, *hit);
    }
  }
}

void Laser::EndFiring() {
  inBeam.clear();
  if (sw::ParticleEffect* effect = burstFX.Get()) effect->Stop();
  GetEntity().SetLocalScale(sw::Vec3::Zero());
  laserFired = false;
  if (sw::Collider* own = col.Get()) own->SetEnabled(false);
}

void Laser::OnTriggerEnter(sw::Collider& other) {
  sw::Entity& target = other.GetEntity();
  if (!target.CompareTag("Enemy")) return;
  HealthSystem* health = target.GetComponent<HealthSystem>();
  if (!health) return;
  GetWorld().GetLog().Info("treff");
  // Listed before the hit, so that an exit the hit brings about finds its entry to remove.
  if (burnDamage > 0) inBeam.emplace_back(&other);
  health->TakeDamage(kDamage, other);
}

void Laser::OnTriggerExit(sw::Collider& other) {
  for (auto it = inBeam.begin(); it != inBeam.end(); ++it)
    if (it->Get() == &other) {
      inBeam.erase(it);
      return;
    }
}

void Laser::OnDisable() {
  // Disabling the component alone leaves the firing running; it ends it itself.
  if (laserFired && !GetEntity().ActiveInHierarchy()) EndFiring();
}

}  // namespace starward
