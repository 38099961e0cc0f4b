// The end-of-level screen of the example level, reached from the menu's
// level select, and its way back to the menu.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/Entity.h"
#include "engine/math/Color.h"
#include "engine/widgets/TextLabel.h"
#include "game/level/LevelManager.h"
#include "game/ui/SceneLoader.h"
#include "tests/game/ui/ShopSceneFixture.h"

namespace starward::test {
namespace {

const sw::Color kWon{1, 0.8f, 0, 1};
const sw::Color kNotWon{0.3f, 0.3f, 0.3f, 1};
const sw::Color kUnrevealed = sw::Color::White();

class GameEndScreen : public ShopScenes {
 protected:
  /// Plays the first level from the menu until its end screen shows. The level has no enemies
  /// (all killed) and one human that is never rescued; the ship is hit when `hit`.
  std::unique_ptr<GameRun> EndLevel(bool hit) {
    auto game = Start();
    game->Load("Menu");
    game->Frames(1);
    loader = SceneLoader::instance.Get();
    EXPECT_TRUE(game->Click("Levels/Level1/Play"));
    RunUntilScene(*game, "Level1");
    LevelManager& level = *LevelManager::instance;
    level.RegisterRescue();
    if (hit) level.PlayerHit();
    EXPECT_TRUE(game->Click("GameOver"));  // the level is finished
    for (int i = 0; i < 30 && !game->At("EndScreen").ActiveSelf(); ++i) game->Frames(1);
    EXPECT_TRUE(game->At("EndScreen").ActiveSelf());  // shown by the manager's game-end cue
    return game;
  }
  void RunUntilScene(GameRun& game, const std::string& name) {
    for (int i = 0; i < 100 && game.world.ActiveSceneName() != name; ++i) game.Frames(1);
    ASSERT_EQ(game.world.ActiveSceneName(), name);
  }
  int AdsNotReady(GameRun& game) {
    return static_cast<int>(std::count(game.Log().begin(), game.Log().end(), "Ad not ready"));
  }

  SceneLoader* loader = nullptr;
};

TEST_F(GameEndScreen, RevealsKillRescueUntouchedHalfASecondApartThenLetsThePlayerLeave) {
  auto game = EndLevel(false);  // kill and untouched won, rescue missed
  struct Step {
    int frames;  // since the screen showed, 1/60 s each
    sw::Color kill, rescue, untouched;
    bool exit;
  } steps[] = {
      {0, kUnrevealed, kUnrevealed, kUnrevealed, false},
      {29, kUnrevealed, kUnrevealed, kUnrevealed, false},
      {30, kWon, kUnrevealed, kUnrevealed, false},
      {59, kWon, kUnrevealed, kUnrevealed, false},
      {60, kWon, kNotWon, kUnrevealed, false},
      {90, kWon, kNotWon, kWon, false},
      {119, kWon, kNotWon, kWon, false},
      {120, kWon, kNotWon, kWon, true},
  };
  int at = 0;
  for (const Step& s : steps) {
    game->Frames(s.frames - at);
    at = s.frames;
    EXPECT_EQ(game->Colour("EndScreen/Kill"), s.kill) << s.frames;
    EXPECT_EQ(game->Colour("EndScreen/Rescue"), s.rescue) << s.frames;
    EXPECT_EQ(game->Colour("EndScreen/Untouched"), s.untouched) << s.frames;
    EXPECT_EQ(game->Interactable("EndScreen/Exit"), s.exit) << s.frames;
    if (!s.exit) {
      EXPECT_FALSE(game->Click("EndScreen/Exit")) << s.frames;
    }
  }
  EXPECT_EQ(game->Text("EndScreen/Kill"), "All enemies killed");  // the scene's texts stay

  // No advert is ready in a level without a configured ads manager: logged, and the menu loads.
  EXPECT_TRUE(game->Click("EndScreen/Exit"));
  EXPECT_EQ(AdsNotReady(*game), 1);
  EXPECT_FALSE(game->Click("EndScreen/Exit"));  // one tap, one load
  RunUntilScene(*game, "Menu");
  EXPECT_EQ(SceneLoader::instance.Get(), loader);  // the menu's loader, which came along
  EXPECT_FALSE(loader->panel->ActiveSelf());
  // Back in the menu, the level is completed: the next one opens, and the medals show.
  EXPECT_TRUE(game->Interactable("Levels/Level2/Play"));
  EXPECT_FALSE(game->Interactable("Levels/Level3/Play"));
  EXPECT_EQ(game->Colour("Levels/Level1/Kill"), kWon);
  EXPECT_EQ(game->Colour("Levels/Level1/Rescue"), kNotWon);
  EXPECT_EQ(game->Colour("Levels/Level1/Untouched"), kWon);
  EXPECT_EQ(game->Errors(), (std::vector<std::string>{"Ad not ready"}));
}

TEST_F(GameEndScreen, ShowingTheScreenAgainRevealsAgainAndStillLeavesOnce) {
  auto game = EndLevel(true);  // kill won, rescue missed, hit
  game->Frames(120);
  game->At("EndScreen").SetActive(false);
  game->At("EndScreen/Kill").GetComponent<sw::TextLabel>()->color = kUnrevealed;
  game->At("EndScreen").SetActive(true);
  EXPECT_FALSE(game->Interactable("EndScreen/Exit"));
  game->Frames(29);
  EXPECT_EQ(game->Colour("EndScreen/Kill"), kUnrevealed);
  game->Frames(1);
  EXPECT_EQ(game->Colour("EndScreen/Kill"), kWon);
  game->Frames(60);
  EXPECT_EQ(game->Colour("EndScreen/Untouched"), kNotWon);
  EXPECT_FALSE(game->Click("EndScreen/Exit"));
  game->Frames(30);
  EXPECT_TRUE(game->Click("EndScreen/Exit"));  // one listener, however often the screen showed
  EXPECT_EQ(AdsNotReady(*game), 1);
  RunUntilScene(*game, "Menu");
}

}  // namespace
}  // namespace starward::test
