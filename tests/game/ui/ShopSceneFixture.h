#pragma once

// Runs the shop's example scenes (tests/scenes/shop: the menu with its level
// select and shop, and a level with its end screen) as the game runs them:
// scenes loaded by name through the scene manager, one data directory for the
// save file, and a manual local clock that moves with the frames. Closing the
// game is ending a run; the next run finds the save file where the last one
// left it.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/io/Clock.h"
#include "engine/math/Color.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/scene/SceneManager.h"

namespace starward {
class StatsManager;
}

namespace starward::test {

class GameRun {
 public:
  GameRun(const std::filesystem::path& assetRoot, sw::DateTime now);

  /// Loads a scene by its name, as the scene loader does.
  void Load(const std::string& scene);
  /// `n` frames of 1/60 s; the local clock moves on by as much after each.
  void Frames(int n);
  /// Clicks the button at `path`; false when it takes no click.
  bool Click(const std::string& path);
  sw::Entity& At(const std::string& path);
  const std::string& Text(const std::string& path);
  sw::Color Colour(const std::string& path);
  bool Interactable(const std::string& path);
  /// The dialog's message while its panel shows, else empty.
  std::string Dialog();
  StatsManager& Store();
  const std::vector<std::string>& Log() { return world.GetLog().Captured(); }
  /// The log without the save file's own lines ("Save Successfull" and the like).
  std::vector<std::string> Errors();

  sw::World world;
  sw::HeadlessPlatform platform;
  sw::SceneManager& scenes;
  std::shared_ptr<sw::ManualClock> clock;
};

class ShopScenes : public ::testing::Test {
 protected:
  ShopScenes();
  ~ShopScenes() override;

  /// Starts the game with the local clock at `now`.
  std::unique_ptr<GameRun> Start(sw::DateTime now = kNoon);

  static inline const sw::DateTime kNoon{2026, 3, 1, 12, 0, 0, sw::DateTimeKind::Local};

  std::filesystem::path root;  // scenes/ (the shop's example scenes) and data/ (the save)
};

}  // namespace starward::test
