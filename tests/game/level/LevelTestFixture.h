#pragma once

// A level scene for the level-play tests: the persistent stats store (with a
// "Health" statistic at level 2 of {20, 30}), the level manager, the score
// label, and a pool of four hit effects ("Spark") and two drops ("Drop"),
// neither growable. Saves go to a fresh data folder per test. Each Tick is
// one frame of exactly one physics step (0.02 s).

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/math/Vec3.h"

namespace sw {
class TextLabel;
}

namespace starward {

class HealthSystem;
class LevelManager;
class PoolingManager;
class StatsManager;
class UpdateMoney;

namespace test {

inline constexpr float kStep = 0.02f;

/// Registers the engine's and the game's types for scene data, once. Copies of
/// templates take over registered fields only, so without them a copied
/// trigger would not be one.
void RegisterLevelTestTypes();

class LevelTest : public ::testing::Test {
 protected:
  LevelTest();
  ~LevelTest() override;

  /// An entity of the active scene, filled by `fill` before any of its lifecycle runs.
  sw::Entity& Build(const std::string& name, const std::function<void(sw::Entity&)>& fill,
                    sw::Entity* parent = nullptr);
  /// An enemy with a box trigger of size 1, a HealthSystem (spawned unless
  /// told otherwise, hit effect "Spark") and, when `withDeath`, a DeathSystem.
  sw::Entity& Enemy(const std::string& name, sw::Vec3 at, float maxHealth = 10,
                    bool withDeath = true, bool spawned = true);
  /// A small sphere (radius 0.1) named `name`, tagged `tag`, at `at`.
  sw::Entity& Bullet(const std::string& name, sw::Vec3 at, const std::string& tag = "Bullet");

  void Tick(int frames = 1);
  /// Ticks until `seconds` of game time have passed (whole frames).
  void RunFor(float seconds);
  const std::vector<std::string>& Log() const;
  /// Log lines starting with "Error in ".
  std::vector<std::string> Errors() const;
  /// Copies of `templateName` handed out by the pool and active now.
  std::vector<sw::Entity*> ActiveCopies(const std::string& templateName);

  std::filesystem::path dir;
  sw::World world;
  StatsManager* stats = nullptr;
  LevelManager* level = nullptr;
  UpdateMoney* money = nullptr;
  sw::TextLabel* scoreLabel = nullptr;
  PoolingManager* pool = nullptr;
  sw::Entity* spark = nullptr;  // hit-effect template
  sw::Entity* drop = nullptr;   // template for CreateObject
};

}  // namespace test
}  // namespace starward
