/*
 * Ties the level-play components to the text names that scene data uses for them. The single
 * function runs one chain of calls per type on the registry it is given: Field pairs a name with a
 * public member, Operation pairs one with a method, and Runtime supplies a function that reports
 * live state as JSON. The compiler checks the member pointers but not the strings, so a changed
 * string still builds while data written with the old one no longer matches.
 */
#include "game/level/LevelTypes.h"

#include "engine/scene/Registry.h"
#include "engine/widgets/FilledImage.h"
#include "engine/widgets/TextLabel.h"
#include "game/level/Activator.h"
#include "game/level/BossFight.h"
#include "game/level/BulletShield.h"
#include "game/level/CoinMovement.h"
#include "game/level/CoinPickup.h"
#include "game/level/CreateObject.h"
#include "game/level/DamagePlayer.h"
#include "game/level/DeathSystem.h"
#include "game/level/EndlessWaves.h"
#include "game/level/EnemyWaves.h"
#include "game/level/HealthSystem.h"
#include "game/level/HumanRescue.h"
#include "game/level/LevelManager.h"
#include "game/level/Magnet.h"
#include "game/level/TimelineMark.h"
#include "game/progress/ProgressTypes.h"

namespace starward {

void RegisterLevelTypes(sw::Registry& r) {
  // The counters are not bound as fields: they start at zero and grow as enemies and humans
  // register at their own start, so scene data has no totals to keep in step.
  r.Component<LevelManager>("LevelManager")
      .Field("onGameEnd", &LevelManager::onGameEnd)
      .Field("judgesMedals", &LevelManager::judgesMedals)
      .Operation("RegisterEnemy", &LevelManager::RegisterEnemy)
      .Operation("RegisterRescue", &LevelManager::RegisterRescue)
      .Operation("AddEnemyKill", &LevelManager::AddEnemyKill)
      .Operation("AddRescue", &LevelManager::AddRescue)
      .Operation("PlayerHit", &LevelManager::PlayerHit)
      .Operation("GameEnd", &LevelManager::GameEnd)
      .Operation("PlayerDied", &LevelManager::PlayerDied)
      .Runtime([](const LevelManager& m) {
        // "ended" turns true as soon as GameEnd or PlayerDied is called, but medals and rewards
        // are judged 0.25 s later. With 12 of 12 enemies killed, a snapshot taken in between shows
        // ended true, the kill medal still unset and the rewards at their defaults.
        return sw::Json{{"totalEnemy", m.totalEnemy},
                        {"enemyKilled", m.enemyKilled},
                        {"totalRescue", m.totalRescue},
                        {"humanRescued", m.humanRescued},
                        {"score", m.score},
                        {"coinsCollected", m.coinsCollected},
                        {"ended", m.Ended()},
                        {"medals", MedalsJson(m.medals.get())},
                        {"rewards",
                         {{"newMedals", MedalsJson(&m.rewards.newMedals)},
                          {"medalCoins", m.rewards.medalCoins},
                          {"firstClearCoins", m.rewards.firstClearCoins},
                          {"bestBefore", m.rewards.bestBefore},
                          {"newBest", m.rewards.newBest}}}};
      });

  r.Record<EndlessKind>("EndlessKind")
      .Field("wave", &EndlessKind::wave)
      .Field("fromWave", &EndlessKind::fromWave);
  r.Component<EndlessWaves>("EndlessWaves")
      .Field("roster", &EndlessWaves::roster)
      .Field("container", &EndlessWaves::container)
      .Field("firstDelay", &EndlessWaves::firstDelay)
      .Field("gap", &EndlessWaves::gap)
      .Field("minGap", &EndlessWaves::minGap)
      .Field("gapFactor", &EndlessWaves::gapFactor)
      .Field("speedStep", &EndlessWaves::speedStep)
      .Field("maxSpeed", &EndlessWaves::maxSpeed)
      .Field("healthStep", &EndlessWaves::healthStep)
      .Field("densityStep", &EndlessWaves::densityStep)
      .Field("waveText", &EndlessWaves::waveText)
      .Field("wave", &EndlessWaves::wave);

  r.Component<TimelineMark>("TimelineMark")
      .Field("mark", &TimelineMark::mark)
      .Field("time", &TimelineMark::time);

  // The DeathSystem is not a field because OnStart looks it up on the same entity. CheckHealth
  // does nothing while health is above zero, and Heal is capped: 8 of 10 healed by 5 gives 10.
  r.Component<HealthSystem>("HealthSystem")
      .Field("maxHealth", &HealthSystem::maxHealth)
      .Field("hitEffect", &HealthSystem::hitEffect)
      .Field("healthBar", &HealthSystem::healthBar)
      .Field("isEnemy", &HealthSystem::isEnemy)
      .Field("isSpawned", &HealthSystem::isSpawned)
      .Field("minScore", &HealthSystem::minScore)
      .Field("maxScore", &HealthSystem::maxScore)
      .Operation("CheckHealth", &HealthSystem::CheckHealth)
      .Operation("Heal", &HealthSystem::Heal)
      .Runtime([](const HealthSystem& h) {
        // The value is not clamped at zero, so 3 health hit for 5 reports -2. Before the first
        // enable it reads 0, since OnEnable is what fills it.
        return sw::Json{{"currentHealth", sw::FloatJson(h.CurrentHealth())}};
      });
  r.Component<BulletShield>("BulletShield").Field("hitEffect", &BulletShield::hitEffect);
  r.Component<DamagePlayer>("DamagePlayer").Field("damageValue", &DamagePlayer::damageValue);
  r.Component<CreateObject>("CreateObject")
      .Field("objectToCreate", &CreateObject::objectToCreate)
      .Field("createAmount", &CreateObject::createAmount)
      .Field("autoDestroy", &CreateObject::autoDestroy)
      .Field("timeToDestroy", &CreateObject::timeToDestroy)
      .Operation("Create", &CreateObject::Create);
  // The kill count, the score and the hiding of the health bar sit in HealthSystem::CheckHealth,
  // around its own call to Death, and are not steps of this operation.
  r.Component<DeathSystem>("DeathSystem")
      .Field("destroy", &DeathSystem::destroy)
      .Field("backToPool", &DeathSystem::backToPool)
      .Field("destroyAfter", &DeathSystem::destroyAfter)
      .Field("spawnObjects", &DeathSystem::spawnObjects)
      .Field("onDeathEvent", &DeathSystem::onDeathEvent)
      .Operation("Death", &DeathSystem::Death);

  r.Component<EnemyWaves>("EnemyWaves")
      .Field("numWaves", &EnemyWaves::numWaves)
      .Field("intervalBetweenEnemy", &EnemyWaves::intervalBetweenEnemy)
      .Field("removeAfter", &EnemyWaves::removeAfter)
      .Field("keepUntilKilled", &EnemyWaves::keepUntilKilled)
      .Field("checkKillCombo", &EnemyWaves::checkKillCombo)
      .Field("childs", &EnemyWaves::childs);
  r.Component<BossFight>("BossFight")
      .Field("bossName", &BossFight::bossName)
      .Field("onArrive", &BossFight::onArrive)
      .Runtime([](const BossFight& b) {
        return sw::Json{{"health", sw::FloatJson(b.Health())},
                        {"maxHealth", sw::FloatJson(b.MaxHealth())}};
      });
  r.Component<Activator>("Activator")
      .Field("onEnterScreen", &Activator::onEnterScreen)
      .Field("onExitScreen", &Activator::onExitScreen)
      .Operation("ActivateEnemy", &Activator::ActivateEnemy);

  // rescueTime is both the countdown's start and the divisor of the fill: with 5 s set and 2 s
  // left the image shows 1 - 2/5 = 0.6. At zero or less the countdown loop is skipped and the
  // rescue completes inside the trigger enter.
  r.Component<HumanRescue>("HumanRescue")
      .Field("rescueTime", &HumanRescue::rescueTime)
      .Field("timerUI", &HumanRescue::timerUI)
      .Field("onRescued", &HumanRescue::onRescued)
      .Field("rescueText", &HumanRescue::rescueText);

  r.Component<CoinMovement>("CoinMovement").Field("speed", &CoinMovement::speed);
  // The two values work per physics step: with magnetPower 5 and a step of 0.02 s, a coin in range
  // covers 0.1 of its remaining way.
  r.Component<Magnet>("Magnet")
      .Field("magnetPower", &Magnet::magnetPower)
      .Field("magnetRange", &Magnet::magnetRange);
  r.Component<CoinPickup>("CoinPickup").Field("onPickedUp", &CoinPickup::onPickedUp);
}

}  // namespace starward
