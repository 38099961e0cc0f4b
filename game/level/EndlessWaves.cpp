#include "game/level/EndlessWaves.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Errors.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/widgets/TextLabel.h"
#include "game/level/EnemyWaves.h"
#include "game/level/HealthSystem.h"
#include "game/level/LevelManager.h"
#include "game/motion/AutoMove.h"
#include "game/motion/NodeMove.h"

namespace starward {

void EndlessWaves::OnStart() {
  if (roster.empty()) throw sw::EngineError("the endless roster is empty");
  for (const EndlessKind& kind : roster)
    if (!kind.wave || !kind.wave->GetComponent<EnemyWaves>())
      throw sw::EngineError("every endless roster entry needs a wave with EnemyWaves");
  if (LevelManager* manager = LevelManager::instance.Get()) manager->judgesMedals = false;
  bag_.reserve(roster.size());
  nextGap_ = gap;
  StartRoutine(Run());
}

float EndlessWaves::SpeedFactor(int32_t n) const {
  return std::min(maxSpeed, 1 + speedStep * static_cast<float>(std::max(0, n - 1)));
}

float EndlessWaves::HealthFactor(int32_t n) const {
  return 1 + healthStep * static_cast<float>(std::max(0, n - 1));
}

int32_t EndlessWaves::ExtraEnemies(int32_t n) const {
  return static_cast<int32_t>(std::floor(densityStep * static_cast<float>(std::max(0, n - 1))));
}

sw::Routine EndlessWaves::Run() {
  sw::WaitSeconds first(firstDelay);
  co_await first;
  for (;;) {
    // The ship is lost: the run is over and nothing more comes.
    if (const LevelManager* manager = LevelManager::instance.Get(); manager && manager->Ended())
      co_return;
    Send();
    // Each gap is a new wait, a few a minute: the length changes every wave.
    sw::WaitSeconds next(nextGap_);
    nextGap_ = std::max(minGap, nextGap_ * gapFactor);
    co_await next;
  }
}

int32_t EndlessWaves::Draw() {
  if (bag_.empty()) {
    for (size_t i = 0; i < roster.size(); ++i)
      if (roster[i].fromWave <= wave) bag_.push_back(static_cast<int32_t>(i));
    // No kind open yet for so early a wave: the first of the roster comes.
    if (bag_.empty()) bag_.push_back(0);
    for (size_t i = bag_.size(); i > 1; --i)
      std::swap(bag_[i - 1], bag_[static_cast<size_t>(sw::randomInt(0, static_cast<int>(i)))]);
  }
  const int32_t kind = bag_.back();
  bag_.pop_back();
  return kind;
}

void EndlessWaves::Send() {
  wave += 1;
  const EndlessKind& kind = roster[static_cast<size_t>(Draw())];
  sw::Entity* parent = container ? container.Get() : &GetEntity();
  // The model stays asleep; a copy of it starts inactive, so it is scaled before anything runs.
  sw::Entity& copy = GetWorld().Instantiate(*kind.wave, parent);
  copy.SetActive(false);
  auto* waves = copy.GetComponent<EnemyWaves>();
  if (copy.ChildCount() == 0)
    throw sw::EngineError("the endless wave '" + kind.wave->Path() + "' has no model enemy");
  sw::Entity& model = *copy.Child(0);
  const float speed = SpeedFactor(wave);
  if (waves->numWaves > 1) waves->numWaves += ExtraEnemies(wave);
  waves->intervalBetweenEnemy /= speed;
  waves->removeAfter /= speed;
  if (auto* health = model.GetComponent<HealthSystem>()) health->maxHealth *= HealthFactor(wave);
  if (auto* path = model.GetComponent<NodeMove>()) path->speed *= speed;
  std::vector<AutoMove*> moves;
  model.GetComponentsInChildren(moves, true);
  for (AutoMove* move : moves) move->duration /= speed;
  copy.SetActive(true);
  // The last enemy leaves removeAfter after the last release; the copy goes a second later.
  const float lifetime =
      waves->removeAfter +
      waves->intervalBetweenEnemy * static_cast<float>(std::max(0, waves->numWaves - 1)) + 1;
  GetWorld().Destroy(copy, lifetime);
  if (sw::TextLabel* label = waveText.Get()) label->text = "WAVE " + std::to_string(wave);
}

}  // namespace starward
