#include "game/level/LevelManager.h"

#include "engine/core/World.h"
#include "game/progress/StatsManager.h"
#include "game/ui/UpdateMoney.h"

namespace starward {

void LevelManager::OnCreate() {
  instance = this;
  medals->untouched = true;
  levelName = GetWorld().ActiveSceneName();
}

void LevelManager::RegisterEnemy() {
  totalEnemy += 1;
}

void LevelManager::RegisterRescue() {
  totalRescue += 1;
}

void LevelManager::AddEnemyKill(int32_t scoreValue) {
  enemyKilled += 1;
  score += scoreValue;
  ShowScore();
}

void LevelManager::AddRescue() {
  humanRescued += 1;
  score += kRescueScore;
  ShowScore();
}

void LevelManager::PlayerHit() {
  medals->untouched = false;
}

void LevelManager::GameEnd() {
  ended = true;
  StartRoutine(CountDelay());
}

void LevelManager::PlayerDied() {
  ended = true;
  StartRoutine(PlayerDiedCount());
}

void LevelManager::ShowScore() const {
  // A scene without a score label still counts; the caller's handler must not
  // end half-way through a kill for want of a display.
  if (UpdateMoney* display = UpdateMoney::instance.Get()) display->DisplayScore(score);
}

std::shared_ptr<Medals> LevelManager::Judged() const {
  // The store keeps the record it is given for a level it has not seen. Handing it this run's
  // own record would let a hit after the judging (the ship struck behind the end screen)
  // clear a medal already won, and the next save would lose it for good.
  return std::make_shared<Medals>(*medals);
}

sw::Routine LevelManager::CountDelay() {
  co_await endDelay;
  if (enemyKilled == totalEnemy) medals->kill = true;
  if (humanRescued == totalRescue) medals->rescue = true;
  Judge(true);
  StatsManager::instance->SaveProgress();
  onGameEnd.Invoke();
}

void LevelManager::Judge(bool cleared) {
  if (!openedAt.empty()) {
    GetWorld().GetLog().Info("Opened at the mark '" + openedAt +
                             "': no medals, clear or score kept");
    return;
  }
  if (!judgesMedals) {
    if (Profile* profile = Profile::instance.Get()) rewards = profile->ScoreEnded(levelName, score);
    return;
  }
  StatsManager& stats = *StatsManager::instance;
  Medals stored;
  if (auto it = stats.achievementList.find(levelName);
      it != stats.achievementList.end() && it->second)
    stored = *it->second;
  auto done = stats.levelCompleted.find(levelName);
  const bool completedBefore = done != stats.levelCompleted.end() && done->second;
  stats.AddMedals(levelName, Judged());
  // An existing entry stays as it is.
  if (cleared) stats.levelCompleted.try_emplace(levelName, true);
  // Without a profile (a bare test scene) nothing is paid and no best score is kept.
  if (Profile* profile = Profile::instance.Get())
    rewards = profile->LevelEnded(levelName, cleared, score, *medals, stored, completedBefore);
}

sw::Routine LevelManager::PlayerDiedCount() {
  co_await endDelay;
  // The kill medal is not judged on a lost level.
  if (humanRescued == totalRescue) medals->rescue = true;
  Judge(false);
  StatsManager::instance->SaveProgress();
  onGameEnd.Invoke();
}

}  // namespace starward
