// The menu's upgrade shop: purchases that count down on the local clock, in
// one run of the game and across runs on one save file.
//
// The example menu's "Blaster" costs 0, 100, 250 (highest level 3) and takes
// 0, 2, 90 minutes from levels 0, 1, 2; "Shield" costs 1000 from level 1.
// The store starts with 300.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/io/TimeSpan.h"
#include "engine/widgets/Slider.h"
#include "game/progress/SaveData.h"
#include "game/progress/SaveDataCodec.h"
#include "game/progress/SaveSystem.h"
#include "game/progress/StatsManager.h"
#include "game/ui/UpgradeItem.h"
#include "tests/game/ui/ShopSceneFixture.h"

namespace starward::test {
namespace {

constexpr const char* kBuy = "Shop/Blaster/Buy";
constexpr const char* kLabel = "Shop/Blaster/Buy/Text";

sw::TimeSpan Seconds(int s) {
  return sw::TimeSpan(0, 0, s);
}

class UpgradeShop : public ShopScenes {
 protected:
  std::unique_ptr<GameRun> OpenShop(sw::DateTime now = kNoon) {
    auto game = Start(now);
    game->Load("Menu");
    game->Frames(1);
    return game;
  }
  /// Buys the blaster's next level, answering the question with yes; returns the finishing time.
  sw::DateTime Buy(GameRun& game) {
    EXPECT_TRUE(game.Click(kBuy));
    EXPECT_EQ(game.Dialog().rfind("Upgrade Blaster to level ", 0), 0u) << game.Dialog();
    EXPECT_TRUE(game.Click("Dialogs/Panel/Yes"));
    return game.Store().statsTimer.at("Blaster");
  }
  int Level(GameRun& game) { return game.Store().GetStats("Blaster")->level; }
  float Bar(GameRun& game) { return game.At("Shop/Blaster/Bar").GetComponent<sw::Slider>()->value; }
  SaveData Saved() { return *SaveSystem::Load<SaveData>(); }
};

TEST(UpgradeCountdown, ShowsMinutesAndSecondsAndTheHoursFromAnHourOn) {
  struct Case {
    sw::TimeSpan left;
    const char* text;
  } cases[] = {
      {sw::TimeSpan(2, 0, 0) - Seconds(5), "1:59:55"},  // not "59:55" for a two-hour upgrade
      {sw::TimeSpan(1, 30, 0), "1:30:00"},              //
      {sw::TimeSpan(1, 0, 0), "1:00:00"},               //
      {sw::TimeSpan(0, 59, 59), "59:59"},               // below an hour, minutes and seconds
      {sw::TimeSpan(0, 0, 5), "00:05"},                 //
      {sw::TimeSpan(2, 3, 4, 5), "51:04:05"},           // days count as hours
      {sw::TimeSpan(0), "00:00"},                       //
      {-Seconds(65), "00:00"},                          // a frame late: no negative components
  };
  std::string text;
  for (const Case& c : cases) {
    UpgradeItem::FormatCountdown(c.left, text);
    EXPECT_EQ(text, c.text) << c.left.Ticks();
  }
}

TEST(UpgradeQuestion, NamesTheUpgradeItsPriceAndItsTime) {
  struct Case {
    const char* stat;
    int level, price;
    float minutes;
    const char* text;
  } cases[] = {
      {"Shield", 1, 100, 5, "Upgrade Shield to level 2 for 100 coins? It takes 5 min."},
      {"Blaster", 4, 1500, 120, "Upgrade Blaster to level 5 for 1500 coins? It takes 2 h."},
      {"Laser", 3, 600, 90, "Upgrade Laser to level 4 for 600 coins? It takes 1 h 30 min."},
      {"Missile", 1, 1, 0.5f, "Upgrade Missile to level 2 for 1 coin? It takes 30 s."},
      {"Health", 2, 250, 1.51f, "Upgrade Health to level 3 for 250 coins? It takes 1 min 31 s."},
      {"MegaBomb", 0, 0, 0, "Upgrade MegaBomb to level 1 for 0 coins? It takes no time."},
      {"Shield", 1, 100, -1, "Upgrade Shield to level 2 for 100 coins?"},  // no time known
  };
  for (const Case& c : cases)
    EXPECT_EQ(UpgradeItem::PurchaseQuestion(c.stat, c.level, c.price, c.minutes), c.text);
}

TEST_F(UpgradeShop, APurchaseCountsDownAndRaisesTheLevelWhenItEnds) {
  auto game = OpenShop();
  EXPECT_EQ(game->Text("Shop/Blaster/Name"), "BLASTER");
  EXPECT_EQ(game->Text(kLabel), "100");
  EXPECT_EQ(Bar(*game), 1);
  EXPECT_EQ(game->Text("Money/Label"), "$ 300");

  // "No" only closes the question.
  EXPECT_TRUE(game->Click(kBuy));
  EXPECT_EQ(game->Text("Dialogs/Panel/Yes/Text"), "Yes");
  EXPECT_EQ(game->Text("Dialogs/Panel/No/Text"), "No");
  EXPECT_TRUE(game->Click("Dialogs/Panel/No"));
  EXPECT_EQ(game->Dialog(), "");
  EXPECT_EQ(game->Store().money, 300);
  EXPECT_TRUE(game->Store().statsTimer.empty());

  const sw::DateTime bought = game->clock->Now();
  EXPECT_TRUE(game->Click(kBuy));
  EXPECT_EQ(game->Dialog(), "Upgrade Blaster to level 2 for 100 coins? It takes 2 min.");
  EXPECT_TRUE(game->Click("Dialogs/Panel/No"));
  const sw::DateTime finish = Buy(*game);
  EXPECT_EQ(finish, bought.AddMinutes(2));
  EXPECT_EQ(game->Dialog(), "");
  EXPECT_EQ(game->Store().money, 200);
  EXPECT_EQ(game->Text("Money/Label"), "$ 200");
  EXPECT_EQ(game->Text(kLabel), "02:00");
  // Paid and pending reach the file at once; the level does not change yet.
  SaveData saved = Saved();
  EXPECT_EQ(saved.money, 200);
  EXPECT_EQ(saved.statsTimer.at("Blaster"), static_cast<std::int64_t>(finish.ToRawBinary()));
  EXPECT_EQ(saved.stats[0].level, 1);

  game->Frames(60);  // the wall clock, not game time: bullet time would not slow it
  EXPECT_EQ(game->Text(kLabel), "01:59");
  game->clock->Set(finish - Seconds(1));
  game->Frames(1);
  EXPECT_EQ(game->Text(kLabel), "00:01");
  game->clock->Set(finish);
  game->Frames(1);
  EXPECT_EQ(game->Text(kLabel), "00:00");
  EXPECT_EQ(Level(*game), 1);  // ends one frame after the time left reaches zero
  game->Frames(1);
  EXPECT_EQ(Level(*game), 2);
  EXPECT_EQ(Bar(*game), 2);
  EXPECT_EQ(game->Text(kLabel), "250");
  EXPECT_EQ(game->Dialog(), "Finish upgrading Blaster");
  EXPECT_FALSE(game->Store().statsTimer.contains("Blaster"));
  // Saved as it ends: the next start neither raises the level again nor says so again.
  EXPECT_EQ(Saved().stats[0].level, 2);
  EXPECT_FALSE(Saved().statsTimer.contains("Blaster"));
  EXPECT_TRUE(game->Errors().empty()) << game->Errors().front();
  game.reset();
  game = OpenShop(finish + sw::TimeSpan(0, 1, 0));
  EXPECT_EQ(Level(*game), 2);
  EXPECT_EQ(game->Dialog(), "");
}

TEST_F(UpgradeShop, ALongUpgradeShowsItsHoursAndTheHighestLevelShowsMax) {
  auto game = OpenShop();
  game->Store().GetStats("Blaster")->level = 2;
  game->Store().money = 250;
  EXPECT_TRUE(game->Click(kBuy));
  EXPECT_EQ(game->Dialog(), "Upgrade Blaster to level 3 for 250 coins? It takes 1 h 30 min.");
  EXPECT_TRUE(game->Click("Dialogs/Panel/No"));
  const sw::DateTime finish = Buy(*game);  // 90 minutes
  EXPECT_EQ(game->Store().money, 0);
  EXPECT_EQ(game->Text(kLabel), "1:30:00");
  game->Frames(2);  // the first frame still reads the clock of the click
  EXPECT_EQ(game->Text(kLabel), "1:29:59");
  game->clock->Set(finish - sw::TimeSpan(1, 0, 0));
  game->Frames(1);
  EXPECT_EQ(game->Text(kLabel), "1:00:00");
  game->Frames(1);
  EXPECT_EQ(game->Text(kLabel), "59:59");

  game->clock->Set(finish);
  game->Frames(2);
  EXPECT_EQ(Level(*game), 3);
  EXPECT_EQ(game->Text(kLabel), "MAX");
  EXPECT_EQ(Bar(*game), 3);
  EXPECT_EQ(game->Dialog(), "Finish upgrading Blaster");
  EXPECT_TRUE(game->Click("Dialogs/Panel/Yes"));

  game->Store().money = 1000;
  EXPECT_TRUE(game->Click(kBuy));  // at the highest level a click does nothing
  EXPECT_EQ(game->Dialog(), "");
  EXPECT_EQ(game->Store().money, 1000);
}

TEST_F(UpgradeShop, APurchaseThatIsNotCoveredOrOverlapsACountdownIsRefused) {
  auto game = OpenShop();
  struct Case {
    int money;
    const char* item;
    const char* message;
  } cases[] = {
      {99, "Shop/Blaster/Buy", "You don't have enough money to upgrade Blaster"},
      {300, "Shop/Shield/Buy", "You don't have enough money to upgrade Shield"},
  };
  for (const Case& c : cases) {
    game->Store().money = c.money;
    EXPECT_TRUE(game->Click(c.item));
    EXPECT_EQ(game->Dialog(), c.message);
    EXPECT_EQ(game->Text("Dialogs/Panel/Yes/Text"), "Ok");
    EXPECT_TRUE(game->Click("Dialogs/Panel/Yes"));
    EXPECT_EQ(game->Store().money, c.money);
    EXPECT_TRUE(game->Store().statsTimer.empty());
  }

  // A click during a countdown gets the same answer, whatever the money.
  game->Store().money = 1000;
  const sw::DateTime finish = Buy(*game);
  game->Frames(1);
  EXPECT_TRUE(game->Click(kBuy));
  EXPECT_EQ(game->Dialog(), "You don't have enough money to upgrade Blaster");
  EXPECT_EQ(game->Store().money, 900);
  EXPECT_EQ(game->Store().statsTimer.at("Blaster"), finish);
}

TEST_F(UpgradeShop, AnUpgradeGoesOnWhileTheGameIsClosed) {
  sw::DateTime finish;
  {
    auto game = OpenShop();
    finish = Buy(*game);
    game->Frames(10);
  }  // closed two minutes before the end

  {
    // Started again before the end: the store's load refresh and the item's own start meet in
    // the first frame, and one countdown resumes with the time left.
    auto game = OpenShop(finish - sw::TimeSpan(0, 1, 30));
    game->Frames(1);  // the starts show the price; the countdown takes the label in its next frame
    EXPECT_EQ(game->Text(kLabel), "01:29");
    EXPECT_EQ(game->world.Routines().RunningCount(), 1u);
    EXPECT_EQ(game->Store().money, 200);
    EXPECT_EQ(Level(*game), 1);
  }

  {
    // Started again after the end: finished at once, saved, raised by exactly one.
    auto game = OpenShop(finish + sw::TimeSpan(5, 0, 0));
    EXPECT_EQ(Level(*game), 2);
    EXPECT_EQ(game->Text(kLabel), "250");
    EXPECT_EQ(game->Dialog(), "Finish upgrading Blaster");
    EXPECT_EQ(game->world.Routines().RunningCount(), 0u);
    SaveData saved = Saved();
    EXPECT_EQ(saved.stats[0].level, 2);
    EXPECT_TRUE(saved.statsTimer.empty());
    EXPECT_EQ(saved.money, 200);
    EXPECT_TRUE(game->Errors().empty()) << game->Errors().front();
  }
}

TEST_F(UpgradeShop, HidingTheShopDuringACountdownPausesNothing) {
  auto game = OpenShop();
  const sw::DateTime finish = Buy(*game);
  game->At("Shop").SetActive(false);  // ends the item's routine with its entity
  game->clock->Set(finish - Seconds(30));
  game->Frames(1);
  game->At("Shop").SetActive(true);
  game->Frames(1);
  EXPECT_EQ(game->Text(kLabel), "00:29");
  EXPECT_TRUE(game->Click(kBuy));
  EXPECT_EQ(game->Dialog(), "You don't have enough money to upgrade Blaster");

  game->At("Shop").SetActive(false);
  game->clock->Set(finish + Seconds(1));
  game->Frames(1);
  game->At("Shop").SetActive(true);  // fell due while hidden: finished on showing
  EXPECT_EQ(Level(*game), 2);
  EXPECT_EQ(game->Text(kLabel), "250");
  EXPECT_TRUE(game->Errors().empty()) << game->Errors().front();
}

TEST_F(UpgradeShop, AnItemHiddenDuringALoadUpgradesTheLoadedEntry) {
  auto game = OpenShop();
  game->Store().GetStats("Blaster")->level = 2;
  game->Store().money = 250;
  game->Store().SaveProgress();
  game->At("Shop").SetActive(false);
  game->Store().LoadProgress();  // new entries; the hidden item is not refreshed
  game->At("Shop").SetActive(true);
  EXPECT_EQ(game->Text(kLabel), "250");
  const sw::DateTime finish = Buy(*game);
  game->clock->Set(finish);
  game->Frames(2);
  EXPECT_EQ(Level(*game), 3);
  EXPECT_EQ(game->Text(kLabel), "MAX");
}

TEST_F(UpgradeShop, ACountdownWhoseFinishingTimeIsGoneEndsWithoutAnUpgrade) {
  auto game = OpenShop();
  Buy(*game);
  game->Store().statsTimer.clear();  // as a load of progress without the upgrade leaves it
  game->Frames(1);
  EXPECT_EQ(game->Text(kLabel), "100");
  EXPECT_EQ(Level(*game), 1);
  EXPECT_EQ(game->world.Routines().RunningCount(), 0u);
  EXPECT_TRUE(game->Click(kBuy));  // not stuck as upgrading
  EXPECT_EQ(game->Dialog(), "Upgrade Blaster to level 2 for 100 coins? It takes 2 min.");
}

TEST_F(UpgradeShop, AnUpgradeWithoutADurationCostsNothing) {
  auto game = OpenShop();
  game->Store().GetStats("Shield")->upgrdeTime = std::nullopt;
  game->Store().money = 1000;
  EXPECT_TRUE(game->Click("Shop/Shield/Buy"));
  EXPECT_TRUE(game->Click("Dialogs/Panel/Yes"));
  EXPECT_EQ(game->Store().money, 1000);
  EXPECT_TRUE(game->Store().statsTimer.empty());
  ASSERT_EQ(game->Errors().size(), 1u);
  EXPECT_NE(game->Errors()[0].find("no upgrade time for level 1"), std::string::npos)
      << game->Errors()[0];
}

}  // namespace
}  // namespace starward::test
