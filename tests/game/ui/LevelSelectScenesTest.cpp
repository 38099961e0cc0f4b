// The menu's level select over three runs of the game on one save file: a
// fresh game, a first level lost, then won.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/math/Color.h"
#include "game/progress/StatsManager.h"
#include "game/ui/LevelMenu.h"
#include "tests/game/ui/ShopSceneFixture.h"

namespace starward::test {
namespace {

const sw::Color kWon{1, 0.8f, 0, 1};
const sw::Color kNotWon{0.3f, 0.3f, 0.3f, 1};

std::string Entry(int level, const std::string& part) {
  return "Levels/Level" + std::to_string(level) + "/" + part;
}

std::shared_ptr<Medals> MakeMedals(bool kill, bool rescue, bool untouched) {
  auto m = std::make_shared<Medals>();
  m->kill = kill;
  m->rescue = rescue;
  m->untouched = untouched;
  return m;
}

TEST(LevelMenuNumber, HasAtLeastTwoDigits) {
  EXPECT_EQ(LevelMenu::LevelNumberText(1), "01");
  EXPECT_EQ(LevelMenu::LevelNumberText(9), "09");
  EXPECT_EQ(LevelMenu::LevelNumberText(10), "10");
  EXPECT_EQ(LevelMenu::LevelNumberText(100), "100");
}

TEST(LevelMenuNames, ALevelNumberIsSetApartFromItsName) {
  struct Case {
    const char* scene;
    const char* shown;
  } cases[] = {{"Level3", "Level 3"},  {"Level12", "Level 12"},
               {"Level 4", "Level 4"}, {"Menu", "Menu"},
               {"42", "42"},           {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(LevelMenu::DisplayName(c.scene), c.shown) << c.scene;
  EXPECT_EQ(LevelMenu::LockedMessage("Level3", "Level4"), "Complete Level 3 to open Level 4.");
}

TEST_F(ShopScenes, EntriesOpenAsTheSavedProgressCompletesTheLevelsTheyRequire) {
  auto game = Start();
  game->Load("Menu");
  game->Frames(1);
  for (int level = 1; level <= 3; ++level) {
    EXPECT_EQ(game->Text(Entry(level, "Play/Text")), "0" + std::to_string(level));
    EXPECT_EQ(game->Interactable(Entry(level, "Play")), level == 1) << level;
    for (const char* medal : {"Kill", "Rescue", "Untouched"})
      EXPECT_EQ(game->Colour(Entry(level, medal)), kNotWon) << level << medal;
  }
  // Visible, but takes no click: a tap says what opens it.
  EXPECT_FALSE(game->Click(Entry(2, "Play")));
  EXPECT_EQ(game->Dialog(), "Complete Level 1 to open Level 2.");
  EXPECT_TRUE(game->Click("Dialogs/Panel/Yes"));
  EXPECT_EQ(game->Dialog(), "");

  // The first level lost: its medals are stored, its completion is not.
  game->Store().AddMedals("Level1", MakeMedals(true, false, false));
  game->Store().SaveProgress();
  game = Start();
  game->Load("Menu");
  game->Frames(1);
  EXPECT_EQ(game->Colour(Entry(1, "Kill")), kWon);
  EXPECT_EQ(game->Colour(Entry(1, "Rescue")), kNotWon);
  EXPECT_FALSE(game->Interactable(Entry(2, "Play")));

  // Then won, untouched this time; medals once won stay won.
  game->Store().AddMedals("Level1", MakeMedals(false, false, true));
  game->Store().levelCompleted["Level1"] = true;
  game->Store().SaveProgress();
  game = Start();
  game->Load("Menu");
  game->Frames(1);
  EXPECT_EQ(game->Colour(Entry(1, "Kill")), kWon);
  EXPECT_EQ(game->Colour(Entry(1, "Rescue")), kNotWon);
  EXPECT_EQ(game->Colour(Entry(1, "Untouched")), kWon);
  EXPECT_TRUE(game->Interactable(Entry(2, "Play")));
  EXPECT_FALSE(game->Interactable(Entry(3, "Play")));
  EXPECT_EQ(game->Colour(Entry(2, "Kill")), kNotWon);

  // A later load of progress without the level's medals keeps showing what was won.
  game->Store().achievementList.clear();
  game->Store().SaveProgress();
  game->Store().LoadProgress();
  EXPECT_EQ(game->Colour(Entry(1, "Kill")), kWon);
  EXPECT_TRUE(game->Errors().empty()) << game->Errors().front();
}

}  // namespace
}  // namespace starward::test
