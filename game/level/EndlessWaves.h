#pragma once

// Endless waves: sends copies of the roster's waves one after another until
// the ship is lost, each a little faster, tougher and fuller than the last.
//
// The roster lists model waves that the scene keeps asleep (inactive
// `EnemyWaves` entities with their model enemy, as a level lays out a wave).
// Wave n (from 1) is a copy of one of them made under `container`, drawn from
// a shuffled bag of the kinds whose `fromWave` has come, so every kind open
// comes once before any comes again. Before it wakes, the copy is scaled:
//   - speed: its path speed (NodeMove) times 1 + speedStep (n - 1), at most
//     maxSpeed, its moves (AutoMove) and its removal time that much shorter;
//   - health: its model's maxHealth times 1 + healthStep (n - 1);
//   - density: a chain (more than one enemy) gains densityStep (n - 1)
//     enemies, and the gap to the next wave shrinks by gapFactor a wave down
//     to minGap.
// The copy destroys itself once its last enemy has been removed. Draws come
// from the gameplay generator, so a seed gives the same waves every run. The
// level's manager is told at start that this run judges no medals: it ends
// only with the ship, and its end keeps the best score.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace sw {
class TextLabel;
}

namespace starward {

/// One kind of wave in the endless roster.
struct EndlessKind {
  /// An inactive wave entity (EnemyWaves and its model enemy) to copy.
  sw::Ref<sw::Entity> wave;
  /// The first wave number it may be drawn for (1: from the start).
  int32_t fromWave = 1;
};

class EndlessWaves : public sw::Component {
 public:
  // Scene data.
  std::vector<EndlessKind> roster;
  /// Where the copies are made; null: this entity.
  sw::Ref<sw::Entity> container;
  float firstDelay = 3;       // seconds before the first wave
  float gap = 7;              // seconds between the first two waves
  float minGap = 2.5f;        // the shortest gap
  float gapFactor = 0.97f;    // each gap is this times the one before
  float speedStep = 0.025f;   // added to the speed factor each wave
  float maxSpeed = 1.6f;      // the highest speed factor
  float healthStep = 0.08f;   // added to the health factor each wave
  float densityStep = 0.15f;  // enemies a chain gains each wave
  /// Optional: shows "WAVE n" as each wave comes.
  sw::Ref<sw::TextLabel> waveText;

  /// Waves sent so far; shown in state dumps.
  int32_t wave = 0;

  void OnStart() override;

  /// The factors for wave `n` (from 1).
  float SpeedFactor(int32_t n) const;
  float HealthFactor(int32_t n) const;
  int32_t ExtraEnemies(int32_t n) const;

 private:
  sw::Routine Run();
  /// Copies, scales and wakes the next wave.
  void Send();
  /// The roster index of the next kind, from the bag (refilled when empty).
  int32_t Draw();

  std::vector<int32_t> bag_;
  float nextGap_ = 0;
};

}  // namespace starward
