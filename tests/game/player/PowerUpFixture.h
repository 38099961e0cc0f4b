#pragma once

// A level for the power-up tests: the stats store (each of "Shield", "Laser"
// and "MegaBomb" at level 2 of two rows), the level manager, a pool of eight hit effects
// ("Spark", not growable) and the ship at the origin. Saves go to a fresh
// data folder per test. Each Tick is one frame of 1/60 s with one physics step
// of the same length at normal speed. No input backend runs: tests write the
// input state themselves.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/math/Vec3.h"

namespace starward {

class HealthSystem;
class Laser;
class MegaBomb;
class PoolingManager;
class Shield;
class StatsManager;

namespace test {

inline constexpr float kFrame = 1.0f / 60;

// The upgrade rows of level 2, which the power-ups take at start.
inline constexpr float kShieldHold = 2;      // the scene value is 7
inline constexpr float kLaserHold = 1.5f;    // the scene value is 6
inline constexpr float kBombRadius = 4;      // the scene value is 2
inline constexpr float kBombDamage = 25;     // the scene value is 1
inline constexpr float kBombEffectSize = 3;  // authored start size, upper end of {1, 3}

class PowerUpTest : public ::testing::Test {
 protected:
  PowerUpTest();
  ~PowerUpTest() override;

  /// An entity of the active scene, filled by `fill` before any of its lifecycle runs.
  sw::Entity& Build(const std::string& name, const std::function<void(sw::Entity&)>& fill,
                    sw::Entity* parent = nullptr);
  /// A live enemy: a box trigger of size 1 and, unless told otherwise, a spawned HealthSystem
  /// with `health`, tagged `tag`.
  sw::Entity& Enemy(const std::string& name, sw::Vec3 at, float health = 5000,
                    const std::string& tag = "Enemy", bool withHealth = true);
  /// The shield around the ship: a sphere trigger of radius 1; the hold in the scene is 7 s.
  Shield& MakeShield();
  /// The beam in front of the ship: a box trigger 1 wide and 10 long reaching along +z, with
  /// a particle effect; the hold in the scene is 6 s.
  Laser& MakeLaser();
  /// The bomb on the ship, with its effect; scene radius 2, damage 1.
  MegaBomb& MakeBomb();

  void Tick(int frames = 1);
  /// Ticks until `seconds` of game time have passed (whole frames).
  void RunFor(float seconds);
  /// Lines written to the log since the fixture's first frame.
  const std::vector<std::string>& Log();
  /// Log lines starting with "Error in ".
  std::vector<std::string> Errors();
  /// Hit effects handed out by the pool and active now.
  std::vector<sw::Entity*> ActiveSparks();
  static float Health(const sw::Entity& e);

  std::filesystem::path dir;
  sw::World world;
  StatsManager* stats = nullptr;
  PoolingManager* pool = nullptr;
  sw::Entity* spark = nullptr;  // hit-effect template
  sw::Entity* ship = nullptr;
};

}  // namespace test
}  // namespace starward
