/*
 * Takes a touched coin out of play, runs the pickup list, then credits the money.
 */
#include "game/level/CoinPickup.h"

#include "engine/core/Entity.h"
#include "engine/physics/Collider.h"
#include "game/level/LevelManager.h"
#include "game/progress/StatsManager.h"

namespace starward {

void CoinPickup::OnTriggerEnter(sw::Collider& other) {
  sw::Entity& coin = other.GetEntity();
  if (!coin.CompareTag("Coin")) return;
  coin.SetActive(false);
  onPickedUp.Invoke();
  StatsManager::instance->AddMoney(1);
  // The level's coin count is optional: without a LevelManager the money is still added.
  if (LevelManager* level = LevelManager::instance.Get()) level->AddCoin();
}

}  // namespace starward
