#include "game/level/EnemyWaves.h"

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/level/HealthSystem.h"

namespace starward {

void EnemyWaves::OnCreate() {
  sw::Entity& wave = GetEntity();
  // Without a model, start reports it; a wave of one copies nothing.
  if (wave.ChildCount() == 0 || numWaves <= 1) return;
  const sw::Entity& model = *wave.Child(0);
  const auto copies = static_cast<size_t>(numWaves - 1);
  prepared_.reserve(copies);
  for (size_t k = 0; k < copies; ++k) prepared_.push_back(GetWorld().PrepareCopy(model));
  wave.ReserveChildren(copies);
  childs.reserve(copies + 1);
}

void EnemyWaves::OnStart() {
  interval = sw::WaitSeconds(intervalBetweenEnemy);
  disableAfter = sw::WaitSeconds(removeAfter);
  Init();
  StartRoutine(StartWaves());
  StartRoutine(Checkcombo());
}

void EnemyWaves::Init() {
  sw::Entity& wave = GetEntity();
  if (wave.ChildCount() == 0)
    throw sw::EngineError("the wave '" + wave.Path() + "' has no model enemy as its first child");
  sw::Entity& model = *wave.Child(0);
  mainChild = &model;
  const sw::Vec3 p = model.Position();
  const sw::Quat r = model.Rotation();
  model.SetActive(false);
  // Entries that scene data or a copied wave brought would be released in place of this wave's.
  childs.clear();
  childs.reserve(static_cast<size_t>(numWaves > 1 ? numWaves : 1));
  childs.push_back(&model);
  for (int32_t k = 1; k < numWaves; ++k) {
    // A copy of the inactive model starts inactive, under the wave, where the model sits.
    const auto at = static_cast<size_t>(k - 1);
    sw::Entity& copy = at < prepared_.size()
                           ? GetWorld().Instantiate(prepared_[at], model, p, r, &wave)
                           : GetWorld().Instantiate(model, p, r, &wave);
    copy.SetActive(false);
    childs.push_back(&copy);
  }
  prepared_.clear();
}

sw::Routine EnemyWaves::StartWaves() {
  // Init sized the list for this count; a later change of numWaves cannot reach past it.
  const int32_t count = numWaves;
  for (int32_t i = 0; i < count; ++i) {
    // An enemy destroyed before its turn is skipped; the rest keep their times.
    if (sw::Entity* enemy = childs[static_cast<size_t>(i)].Get()) {
      enemy->SetActive(true);
      auto* health = enemy->GetComponent<HealthSystem>();
      if (!health)
        throw sw::EngineError("the wave enemy '" + enemy->Path() + "' has no HealthSystem");
      health->isSpawned = true;
      StartRoutine(DisableChild(enemy));
    }
    co_await interval;
  }
}

sw::Routine EnemyWaves::DisableChild(sw::Ref<sw::Entity> obj) {
  co_await disableAfter;
  if (sw::Entity* enemy = obj.Get(); enemy && !(keepUntilKilled && Alive(*enemy)))
    enemy->SetActive(false);
}

bool EnemyWaves::Alive(const sw::Entity& enemy) {
  const auto* health = enemy.GetComponent<HealthSystem>();
  return enemy.ActiveInHierarchy() && health && health->CurrentHealth() > 0;
}

sw::Routine EnemyWaves::Checkcombo() {
  co_await disableAfter;
  if (keepUntilKilled) {
    // Polled rather than told: the wave's few enemies, once a frame, for the length of a fight.
    for (bool waiting = true; waiting;) {
      waiting = false;
      for (const sw::Ref<sw::Entity>& child : childs)
        if (const sw::Entity* enemy = child.Get(); enemy && Alive(*enemy)) waiting = true;
      if (waiting) co_await sw::NextFrame{};
    }
  }
  // Removed enemies stay children; only destroyed ones are gone.
  GetWorld().GetLog().Info(GetEntity().ChildCount() > 0 ? "Wave chain lost" : "Wave killed");
}

}  // namespace starward
