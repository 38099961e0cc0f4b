#pragma once

// The level's bookkeeper: counts the enemies and humans that registered and
// those killed or rescued, keeps the running score, and judges the medals
// when the level ends.
//
// Both endings wait 0.25 s of game time in a routine of this component, so a
// manager deactivated meanwhile merges, saves and announces nothing. The
// medal tests are equalities (a count that overshoots its total earns
// nothing), and judging only ever sets flags; `untouched` starts true and is
// cleared by the first hit on the ship.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Routine.h"
#include "game/progress/Medals.h"
#include "game/progress/Profile.h"

namespace starward {

class LevelManager : public sw::Component {
 public:
  /// The level's manager: the one created last; reads as missing once destroyed.
  static inline sw::Ref<LevelManager> instance;

  /// This run's medals, as the end-of-level screen reads them. Judging merges
  /// a copy into the stats store, so later changes stay out of it.
  std::shared_ptr<Medals> medals = std::make_shared<Medals>();
  int32_t totalEnemy = 0;      // enemies registered at their start
  int32_t enemyKilled = 0;     // kills counted
  int32_t totalRescue = 0;     // humans registered at their start
  int32_t humanRescued = 0;    // rescues counted
  int32_t score = 0;           // shown on screen; the profile keeps the best
  int32_t coinsCollected = 0;  // coins picked up in this run
  /// What the end of this run paid and set (medal and first-clear coins, the best score), once
  /// judged; the end-of-level screen reads it.
  RunRewards rewards;
  /// Scene data: false for a run that has no medals and no clear to give (endless waves, which
  /// end only with the ship): its end keeps only the best score in the profile.
  bool judgesMedals = true;
  /// Invoked once the medals are judged, merged and saved: the cue for the end-of-level screen.
  sw::EventList onGameEnd;

  /// Points a completed rescue adds to the score.
  static constexpr int32_t kRescueScore = 75;

  void OnCreate() override;

  void RegisterEnemy();
  void RegisterRescue();
  /// Counts a kill worth `scoreValue` and shows the new score.
  void AddEnemyKill(int32_t scoreValue);
  /// Counts a rescue worth 75 and shows the new score.
  void AddRescue();
  void PlayerHit();
  /// Counts a coin picked up.
  void AddCoin() { coinsCollected += 1; }
  /// The level is finished: judges kill and rescue medals, marks the level completed, saves.
  void GameEnd();
  /// The ship is destroyed: judges the rescue medal only and saves; the level stays uncompleted.
  void PlayerDied();

  /// The level was opened part-way, at the timeline mark `mark`: a run that skipped part of its
  /// level earned nothing, so its end keeps no medals, clear, rewards or best score.
  void OpenedAtMark(const std::string& mark) { openedAt = mark; }
  /// The mark the level was opened at; empty for a run from its start.
  const std::string& OpenedAt() const { return openedAt; }

  /// Whether GameEnd or PlayerDied has been called: the level is over (a pause is refused).
  bool Ended() const { return ended; }

  /// The key of this level's medals and completion in the stats store: the
  /// scene active when the manager was created.
  const std::string& LevelName() const { return levelName; }

 private:
  sw::Routine CountDelay();
  sw::Routine PlayerDiedCount();
  void ShowScore() const;
  std::shared_ptr<Medals> Judged() const;

  /// Merges this run's medals into the store and pays and records the run's rewards; the store
  /// is saved by the caller.
  void Judge(bool cleared);

  std::string levelName;
  std::string openedAt;
  bool ended = false;
  sw::WaitSeconds endDelay{0.25f};
};

}  // namespace starward
