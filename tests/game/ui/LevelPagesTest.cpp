// The shipped menu's level select in pages: world one, world two and the endless entry, turned
// by their arrows, opening on the page a player would look for.

#include "game/ui/LevelPages.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Entity.h"
#include "game/progress/StatsManager.h"
#include "tests/game/ui/ShopSceneFixture.h"

namespace starward::test {
namespace {

const std::string kContent = "Ui/Safe/Screens/Levels/Content/";

class LevelPagesScenes : public ShopScenes {
 protected:
  LevelPagesScenes() { LevelPages::ForgetPlayed(); }
  ~LevelPagesScenes() override { LevelPages::ForgetPlayed(); }

  /// The shipped game on this test's save, its menu on the level list.
  std::unique_ptr<GameRun> Menu() {
    auto game = std::make_unique<GameRun>(STARWARD_ASSETS_DIR, kNoon);
    game->Load("Menu");
    game->Frames(2);
    EXPECT_TRUE(game->Click("Ui/Safe/Screens/Title/Play"));
    game->Frames(30);
    return game;
  }
  static LevelPages& Pages(GameRun& game) {
    return *game.At(kContent + "Pager").GetComponent<LevelPages>();
  }
  /// The page shown, by its entity's name, checking that it is the only one shown.
  static std::string Shown(GameRun& game) {
    std::string shown;
    for (const char* page : {"List", "List2", "Endless"})
      if (game.At(kContent + page).ActiveSelf())
        shown += (shown.empty() ? "" : "+") + std::string(page);
    return shown;
  }
  void Complete(int upTo) {
    auto game = std::make_unique<GameRun>(STARWARD_ASSETS_DIR, kNoon);
    game->Load("Menu");
    game->Frames(1);
    for (int level = 1; level <= upTo; ++level)
      game->Store().levelCompleted["Level" + std::to_string(level)] = true;
    game->Store().SaveProgress();
  }
};

TEST_F(LevelPagesScenes, TheArrowsTurnThroughBothWorldsToTheEndlessEntry) {
  auto game = Menu();
  EXPECT_EQ(Shown(*game), "List");
  EXPECT_EQ(game->Text(kContent + "Pager/Title"), "WORLD 1");
  EXPECT_FALSE(game->Interactable(kContent + "Pager/Previous"));

  EXPECT_TRUE(game->Click(kContent + "Pager/Next"));
  game->Frames(1);
  EXPECT_EQ(Shown(*game), "List2");
  EXPECT_EQ(game->Text(kContent + "Pager/Title"), "WORLD 2");
  // World two numbers on from world one, and each of its levels waits for the one before.
  EXPECT_EQ(game->Text(kContent + "List2/Level9/Play/Number"), "09");
  EXPECT_EQ(game->Text(kContent + "List2/Level16/Play/Number"), "16");
  EXPECT_FALSE(game->Interactable(kContent + "List2/Level9/Play"));
  EXPECT_FALSE(game->Click(kContent + "List2/Level9/Play"));
  EXPECT_EQ(game->Dialog(), "Complete Level 8 to open Level 9.");
  EXPECT_TRUE(game->Click("Dialogs/Panel/Box/Yes"));

  EXPECT_TRUE(game->Click(kContent + "Pager/Next"));
  game->Frames(1);
  EXPECT_EQ(Shown(*game), "Endless");
  EXPECT_FALSE(game->Interactable(kContent + "Pager/Next"));
  EXPECT_FALSE(game->Click(kContent + "Pager/Next"));
  EXPECT_EQ(Pages(*game).page, 2);
  EXPECT_FALSE(game->Click(kContent + "Endless/Endless/Play"));
  EXPECT_EQ(game->Dialog(), "Complete Level 4 to open Endless.");
  EXPECT_TRUE(game->Click("Dialogs/Panel/Box/Yes"));

  EXPECT_TRUE(game->Click(kContent + "Pager/Previous"));
  EXPECT_TRUE(game->Click(kContent + "Pager/Previous"));
  EXPECT_EQ(Shown(*game), "List");
  EXPECT_TRUE(game->Errors().empty()) << game->Errors().front();
}

TEST_F(LevelPagesScenes, TheSelectOpensOnThePageOfTheNextLevelOrOfTheLastOnePlayed) {
  struct Case {
    int completed;     // levels 1 to this completed
    const char* last;  // the level last played from the menu, or null
    const char* shown;
  };
  for (const Case& c :
       {Case{0, nullptr, "List"}, Case{5, nullptr, "List"}, Case{8, nullptr, "List2"},
        Case{16, nullptr, "Endless"}, Case{8, "Level3", "List"}, Case{8, "Endless", "Endless"}}) {
    LevelPages::ForgetPlayed();
    if (c.last) LevelPages::Played(c.last);
    Complete(c.completed);
    auto game = Menu();
    EXPECT_EQ(Shown(*game), c.shown)
        << c.completed << " completed, last " << (c.last ? c.last : "-");
    if (c.completed >= 4) {
      EXPECT_TRUE(game->Interactable(kContent + "Endless/Endless/Play"));
    }
    if (c.completed >= 8) {
      EXPECT_TRUE(game->Interactable(kContent + "List2/Level9/Play"));
    }
  }
}

}  // namespace
}  // namespace starward::test
