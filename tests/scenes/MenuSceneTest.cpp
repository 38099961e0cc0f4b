// The shipped menu scene (assets/scenes/Menu.json) as a player meets it.
//
// MenuLayout loads it in process and lays it out on phone screens from 9:16 to
// 9:20 and held sideways: every button is a touch target of at least 48 px at
// 360 px wide (48 px sideways), stays on the screen and clear of the other
// buttons of its screen, and every label's text fits its rect in the game's own
// font (the dialog with its longest message). ShippedMenu runs each screen for 10 s in the headless
// runner and accepts only the save file's own log lines. MenuWalkthrough plays the game from the
// title through the first level (the autopilot steering), its end screen and advert, back to the
// menu and the shop, then starts it again on the same data directory.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/AudioMix.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "engine/io/Clock.h"
#include "engine/io/Files.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/Screen.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/FilledImage.h"
#include "engine/widgets/TextLabel.h"
#include "engine/widgets/TextWrap.h"
#include "engine/widgets/Widget.h"
#include "game/GameTypes.h"
#include "game/progress/Settings.h"
#include "game/progress/StatsManager.h"
#include "game/ui/SaveProblemNotice.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIScreen.h"
#include "game/ui/UpgradeItem.h"
#include "tests/support/HeadlessRun.h"
#include "tests/support/WorldFixture.h"

namespace starward::test {
namespace {

namespace fs = std::filesystem;
using sw::Json;

const fs::path kAssets = fs::path(STARWARD_TEST_DIR) / ".." / "assets";

// ---------------------------------------------------------------------------
// Layout

struct ScreenSize {
  const char* name;
  int width, height;
  float notch = 0, homeBar = 0;  // pixels the device covers at the top and the bottom
};

/// The shipped menu loaded in this process and started, with its save file in a fresh folder.
class LoadedMenu {
 public:
  LoadedMenu()
      : platform(sw::HeadlessPlatform::Install(world)),
        scenes(sw::SceneManager::Of(world)),
        data("starward-menu-loaded") {
    sw::RegisterEngineTypes(sw::Registry::Instance());
    RegisterGameTypes(sw::Registry::Instance());
    sw::test::QuietLog(world);
    sw::SetDataDirectory(data.Path());
    scenes.GetSettings().workerThread = false;
    scenes.SetAssetRoot(kAssets.string());
    scenes.LoadScene("Menu");
    world.Tick(1.0f / 60);  // starts: level numbers, prices and names are written
  }

  sw::Entity& At(const std::string& path) {
    sw::Entity* e = world.FindByPath(path);
    if (!e) throw std::runtime_error("no entity '" + path + "'");
    return *e;
  }

  sw::World world;
  sw::HeadlessPlatform platform;
  sw::SceneManager& scenes;
  TempDir data;
};

class MenuLayout : public ::testing::TestWithParam<ScreenSize>, protected LoadedMenu {
 protected:
  MenuLayout() {
    // The panels that only show on demand are laid out as they will be drawn.
    At("Dialogs/Panel").SetActive(true);
    At("Loader/Panel").SetActive(true);
    sw::Screen& screen = sw::Screen::Of(world);
    screen.SetSize(GetParam().width, GetParam().height);
    screen.SetSafeInsets({.top = GetParam().notch, .bottom = GetParam().homeBar});
  }

  /// Whether `r` lies on the screen and clear of the device's notch and home bar.
  static ::testing::AssertionResult Reachable(const sw::Rect& r) {
    const ScreenSize s = GetParam();
    if (r.min.x >= -0.5f && r.min.y >= s.homeBar - 0.5f && r.max.x <= s.width + 0.5f &&
        r.max.y <= s.height - s.notch + 0.5f)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "rect (" << r.min.x << ", " << r.min.y << ")-(" << r.max.x << ", " << r.max.y << ")";
  }

  /// The screen, dialog or loader a widget belongs to: the nearest UIScreen, else its canvas.
  static const sw::Entity* Group(const sw::Entity& e) {
    if (auto* screen = e.GetComponentInParent<UIScreen>()) return &screen->GetEntity();
    const sw::Entity* root = &e;
    while (root->Parent()) root = root->Parent();
    return root;
  }
};

TEST_P(MenuLayout, ButtonsAreLargeTouchTargetsOnTheScreenAndApart) {
  const ScreenSize s = GetParam();
  // 48 px on a phone 360 px wide, in proportion on wider ones; held sideways, where the
  // layout is fitted to the height and turns to its landscape rects, 48 px.
  const float minHeight =
      (s.width <= s.height ? 48.0f * static_cast<float>(s.width) / 360.0f : 48.0f) - 0.01f;
  std::vector<sw::Button*> buttons;
  world.FindComponents(buttons);
  ASSERT_GE(buttons.size(), 8u + 6u + 6u);
  for (const sw::Button* b : buttons) {
    const std::string path = b->GetEntity().Path();
    const sw::Rect r = b->GetEntity().GetComponent<sw::Widget>()->ScreenRect();
    EXPECT_GE(r.Size().y, minHeight) << path;
    EXPECT_TRUE(Reachable(r)) << path;
    for (const sw::Button* other : buttons) {
      if (other == b || Group(other->GetEntity()) != Group(b->GetEntity())) continue;
      const sw::Rect o = other->GetEntity().GetComponent<sw::Widget>()->ScreenRect();
      const bool apart = r.max.x <= o.min.x + 0.5f || o.max.x <= r.min.x + 0.5f ||
                         r.max.y <= o.min.y + 0.5f || o.max.y <= r.min.y + 0.5f;
      EXPECT_TRUE(apart) << path << " overlaps " << other->GetEntity().Path();
    }
  }
}

TEST_P(MenuLayout, EveryLabelFitsItsRectOnTheScreen) {
  std::unique_ptr<sw::FontAtlas> font = sw::FontAtlas::Load(kAssets / "fonts" / "DejaVuSans.ttf");
  // The widest texts the game writes into labels that start out empty or short.
  auto* message = At("Dialogs/Panel/Box/Message").GetComponent<sw::TextLabel>();
  std::vector<std::pair<sw::TextLabel*, std::string>> written = {
      {message, "You don't have enough money to upgrade MegaBomb"},
      {message, "Upgrade MegaBomb to level 5 for 10000 coins? It takes 1 h 30 min."},
      {message, "Complete Level 10 to open Level 11."},
      {message, "Your progress could not be read; a copy was kept as save.dat.corrupt.9999."},
      {At("Ui/Safe/Header/Money/Label").GetComponent<sw::TextLabel>(), "$ 9999999"},
      {At("Ui/Safe/Screens/Shop/Content/List/Blaster/Buy/Text").GetComponent<sw::TextLabel>(),
       "00:00"},
      {At("Ui/Safe/Screens/Shop/Content/List/Blaster/Buy/Caption").GetComponent<sw::TextLabel>(),
       "UPGRADING"},
  };
  std::vector<sw::TextLabel*> labels;
  world.FindComponents(labels);
  for (sw::TextLabel* l : labels) written.emplace_back(l, l->text);

  for (const auto& [label, text] : written) {
    const std::string path = label->GetEntity().Path();
    const auto* widget = label->GetEntity().GetComponent<sw::Widget>();
    const sw::Rect r = widget->ScreenRect();
    const float scale = widget->GetCanvas()->ScaleFactor();
    const float pixels = label->fontSize * scale;
    int lines = 0;
    auto measure = [&](std::string_view piece) { return font->MeasureWidth(piece, pixels); };
    auto fits = [&](std::string_view line) {
      ++lines;
      EXPECT_LE(measure(line), r.Size().x + 0.5f) << path << " '" << line << "'";
    };
    if (label->wrap)
      sw::WrapText(text, r.Size().x, measure, fits);
    else
      fits(text);
    const float height = lines > 1 ? pixels * sw::TextLabel::kLineSpacing * lines : pixels;
    EXPECT_GE(r.Size().y + 0.5f, height) << path << " '" << text << "'";
    EXPECT_TRUE(Reachable(r)) << path;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Phones, MenuLayout,
    ::testing::Values(ScreenSize{"Narrow9x16", 360, 640}, ScreenSize{"Reference540x960", 540, 960},
                      ScreenSize{"Tall9x19_5", 360, 780}, ScreenSize{"Tall1080x2400", 1080, 2400},
                      ScreenSize{"NotchAndHomeBar1080x2400", 1080, 2400, 90, 60},
                      ScreenSize{"Landscape960x540", 960, 540}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The shop's buy buttons

// Each button says what a tap would do: buy (with a coin beside the price, greyed when the
// money falls short), wait for the running upgrade (its countdown and a filling bar), or
// nothing more at the highest level. The Blaster's next level costs 40 and takes a minute.
TEST(ShopBuyButton, SaysWhatATapWouldDo) {
  struct Case {
    const char* name;
    int money, level;
    int secondsLeft;  // of a pending upgrade; 0: none
    const char* caption;
    bool coin, greyed, bar;
    const char* price;  // while pending: the countdown, or a second less once the frame ran
    float fill;         // of the bar, while pending
  } cases[] = {
      {"Affordable", 40, 1, 0, "BUY", true, false, false, "40", 0},
      {"OneShort", 39, 1, 0, "BUY", true, true, false, "40", 0},
      {"Pending", 500, 1, 30, "UPGRADING", false, false, true, "00:30", 0.5f},
      // A quarter of the minute left: the bar fills from empty, so it is three quarters full.
      {"PendingMostlyDone", 500, 1, 15, "UPGRADING", false, false, true, "00:15", 0.75f},
      {"Highest", 500, 5, 0, "", false, false, false, "MAX", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadedMenu menu;
    const std::string buy = "Ui/Safe/Screens/Shop/Content/List/Blaster/Buy";
    StatsManager& store = *StatsManager::instance.Get();
    store.money = c.money;
    store.GetStats("Blaster")->level = c.level;
    if (c.secondsLeft > 0)
      store.statsTimer.insert_or_assign("Blaster",
                                        sw::SystemClock().Now().AddMinutes(c.secondsLeft / 60.0f));
    auto* item = menu.At(buy).GetComponentInParent<UpgradeItem>();
    item->UpdateItemDisplay();
    menu.world.Tick(1.0f / 60);

    auto* button = menu.At(buy).GetComponent<sw::Button>();
    EXPECT_EQ(menu.At(buy + "/Caption").GetComponent<sw::TextLabel>()->text, c.caption);
    EXPECT_EQ(menu.At(buy + "/Coin").ActiveSelf(), c.coin);
    EXPECT_EQ(menu.At(buy + "/Progress").ActiveSelf(), c.bar);
    EXPECT_EQ(button->normalTint.a < 1, c.greyed);
    EXPECT_TRUE(button->interactable) << "a tap on a greyed button still says why";
    const std::string& price = menu.At(buy + "/Text").GetComponent<sw::TextLabel>()->text;
    if (c.secondsLeft > 0) {
      const std::string late = "00:" + std::to_string(c.secondsLeft - 1);
      EXPECT_TRUE(price == c.price || price == late) << price;
      const float fill = menu.At(buy + "/Progress").GetComponent<sw::FilledImage>()->fillAmount;
      EXPECT_NEAR(fill, c.fill, 0.05f);
    } else {
      EXPECT_EQ(price, c.price);
    }
  }
}

// ---------------------------------------------------------------------------
// The store's tables behind the shop

// The gear's settings screen, played with fingers: a drag on a volume slider is heard at once
// and written once the finger lifts; each button's choice is written at once and named on it.
class ShippedSettings : public ::testing::Test, protected LoadedMenu {
 protected:
  sw::Vec2 Centre(const std::string& path, float across = 0.5f) {
    const sw::Rect r = At(path).GetComponent<sw::Widget>()->ScreenRect();
    return {r.min.x + across * (r.max.x - r.min.x), (r.min.y + r.max.y) / 2};
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Tick(1.0f / 60);
  }
  uint64_t Now() { return static_cast<uint64_t>(world.FrameCount()); }
  void Tap(const std::string& path) {
    const sw::Vec2 c = Centre(path);
    platform.input->Tap(Now(), 0, c.x, c.y);
    Frames(3);
  }
  Json File() {
    std::ifstream in(data.Path() / "settings.json");
    return in ? Json::parse(in) : Json();
  }
  std::string Text(const std::string& path) { return At(path).GetComponent<sw::TextLabel>()->text; }
  const std::string kRows = "Ui/Safe/Screens/Settings/Rows/";
};

TEST_F(ShippedSettings, TheGearOpensTheSettingsWhoseControlsKeepTheChoices) {
  Frames(30);
  Tap("Ui/Safe/Screens/Title/Gear");
  Frames(30);
  EXPECT_EQ(At("Ui/Safe/Screens").GetComponent<UIManager>()->currentScreen->GetEntity().Path(),
            "Ui/Safe/Screens/Settings");

  const sw::Vec2 from = Centre(kRows + "Music/Slider", 0.97f),
                 to = Centre(kRows + "Music/Slider", 0.25f);
  platform.input->TouchDown(Now(), 0, from.x, from.y);
  Frames(2);
  platform.input->TouchMove(Now(), 0, to.x, to.y);
  Frames(2);
  EXPECT_NEAR(sw::AudioMix::Of(world).MusicVolume(), 0.25f, 0.05f) << "heard while dragging";
  EXPECT_TRUE(File().is_null()) << "nothing written mid-drag";
  platform.input->TouchUp(Now(), 0);
  Frames(3);
  EXPECT_NEAR(File().at("musicVolume").get<float>(), 0.25f, 0.05f);
  EXPECT_EQ(File().at("effectsVolume"), 1.0);

  EXPECT_EQ(Text(kRows + "Steering/Button/Label"), "Under the finger");
  Tap(kRows + "Steering/Button");
  EXPECT_EQ(Text(kRows + "Steering/Button/Label"), "Above the finger");
  Tap(kRows + "Steering/Button");
  EXPECT_EQ(Text(kRows + "Steering/Button/Label"), "Relative drag");
  EXPECT_EQ(File().at("steeringMode"), 2);
  EXPECT_EQ(Settings::Current().steeringMode, 2);
  Tap(kRows + "Steering/Button");
  EXPECT_EQ(File().at("steeringMode"), 0);

  Tap(kRows + "Shake/Button");
  EXPECT_EQ(Text(kRows + "Shake/Button/Label"), "Reduced shake");
  EXPECT_EQ(File().at("reducedShake"), true);
  Tap(kRows + "Vibration/Button");  // headless the motor is there
  EXPECT_EQ(Text(kRows + "Vibration/Button/Label"), "Vibration off");
  EXPECT_EQ(File().at("vibration"), false);
  Tap(kRows + "Sound/Button");
  EXPECT_EQ(Text(kRows + "Sound/Button/Label"), "Sound off");
  EXPECT_EQ(Text("Ui/Safe/Header/Mute/Label"), "Sound off") << "the header's switch follows";
  EXPECT_EQ(File().at("muted"), true);

  Tap("Ui/Safe/Screens/Settings/Back");
  Frames(30);
  EXPECT_EQ(At("Ui/Safe/Screens").GetComponent<UIManager>()->currentScreen->GetEntity().Path(),
            "Ui/Safe/Screens/Title");
}

class ShippedStats : public ::testing::Test, protected LoadedMenu {
 protected:
  ShippedStats() : store(*StatsManager::instance.Get()) { world.FindComponents(items); }

  /// How many values the statistic's table holds.
  size_t TableSize(const std::string& stat) const {
    if (stat == "Blaster") return store.blasterUpgradeList.size();
    if (stat == "Missile") return store.missileUpgradeList.size();
    if (stat == "Health") return store.healthUpgradeList.size();
    if (stat == "MegaBomb") return store.megaBombUpgradeList.size();
    if (stat == "Shield") return store.shieldUpgradeList.size();
    if (stat == "Laser") return store.laserUpgradeList.size();
    return 0;
  }

  StatsManager& store;
  std::vector<UpgradeItem*> items;
};

// Every level the shop can sell has a value to read, a price and an upgrade time, so neither the
// shop nor a level meets a level outside its tables.
TEST_F(ShippedStats, EveryShopItemCanReachEachOfItsLevels) {
  std::set<std::string> sold;
  for (const UpgradeItem* item : items) {
    const std::string& stat = item->statName;
    sold.insert(stat);
    const std::vector<int32_t>& prices = item->pricesLevel;
    const StatsUpgradeInfo* info = store.GetStats(stat);
    ASSERT_NE(info, nullptr) << stat;
    EXPECT_GE(info->level, 1) << stat;
    EXPECT_LE(info->level, static_cast<int>(prices.size())) << stat;
    EXPECT_GE(TableSize(stat), prices.size()) << stat;
    ASSERT_TRUE(info->upgrdeTime.has_value()) << stat;
    const std::vector<float>& minutes = *info->upgrdeTime;
    for (size_t level = 1; level < prices.size(); ++level) {
      ASSERT_LT(level, minutes.size()) << stat;
      EXPECT_GT(minutes[level], 0) << stat << " from level " << level;
      EXPECT_GT(prices[level], 0) << stat << " from level " << level;
      if (level > 1) {
        EXPECT_GT(prices[level], prices[level - 1]) << stat << " from level " << level;
        EXPECT_GE(minutes[level], minutes[level - 1]) << stat << " from level " << level;
      }
    }
  }
  EXPECT_EQ(sold,
            (std::set<std::string>{"Blaster", "Missile", "Health", "MegaBomb", "Shield", "Laser"}));
}

// A level bought is a level the player feels: every value of every table improves on the one
// before, and the blaster changes one thing at a time (a bullet more, or a faster rate).
TEST_F(ShippedStats, EachLevelImprovesOnTheOneBefore) {
  auto perSecond = [](const ShootProfile& p) {
    return static_cast<float>(p.amount) / (p.interval + p.fireRate * static_cast<float>(p.amount));
  };
  for (size_t i = 1; i < store.blasterUpgradeList.size(); ++i) {
    const ShootProfile &a = *store.blasterUpgradeList[i - 1], &b = *store.blasterUpgradeList[i];
    EXPECT_GT(perSecond(b), perSecond(a)) << "blaster level " << i + 1;
    EXPECT_NE(a.amount != b.amount, a.interval != b.interval) << "blaster level " << i + 1;
    EXPECT_EQ(a.damage, b.damage) << "blaster level " << i + 1;
  }
  for (size_t i = 1; i < store.missileUpgradeList.size(); ++i)
    EXPECT_EQ(store.missileUpgradeList[i]->amount, store.missileUpgradeList[i - 1]->amount + 1)
        << "missile level " << i + 1;
  for (size_t i = 1; i < store.healthUpgradeList.size(); ++i)
    EXPECT_GT(store.healthUpgradeList[i], store.healthUpgradeList[i - 1]) << "health " << i + 1;
  for (size_t i = 1; i < store.megaBombUpgradeList.size(); ++i) {
    EXPECT_GT(store.megaBombUpgradeList[i]->radius, store.megaBombUpgradeList[i - 1]->radius);
    EXPECT_GT(store.megaBombUpgradeList[i]->damage, store.megaBombUpgradeList[i - 1]->damage);
  }
  for (size_t i = 1; i < store.shieldUpgradeList.size(); ++i)
    EXPECT_GT(store.shieldUpgradeList[i]->shieldDuration,
              store.shieldUpgradeList[i - 1]->shieldDuration);
  for (size_t i = 1; i < store.laserUpgradeList.size(); ++i)
    EXPECT_GT(store.laserUpgradeList[i]->laserDuration,
              store.laserUpgradeList[i - 1]->laserDuration);
}

// ---------------------------------------------------------------------------
// Runs of the headless runner

/// The lines a menu writes in ordinary play; anything else is a fault to look at.
void ExpectOnlySaveLines(const HeadlessRun& run) {
  static const std::set<std::string> ordinary = {"Save file not found.", "Save Successfull",
                                                 "Load Successfull"};
  for (const std::string& line : run.Lines())
    EXPECT_TRUE(ordinary.count(line)) << "unexpected log line: " << line;
}

void WriteText(const fs::path& p, const std::string& text) {
  std::ofstream(p) << text;
}
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Text(const Json& dump, const std::string& path) {
  return DumpComponent(dump, path, "TextLabel").at("text").get<std::string>();
}
bool Interactable(const Json& dump, const std::string& path) {
  return DumpComponent(dump, path, "Button").at("interactable").get<bool>();
}
float Alpha(const Json& dump, const std::string& screen) {
  return DumpComponent(dump, "Ui/Safe/Screens/" + screen, "WidgetGroup").at("alpha").get<float>();
}
const Json& Stat(const Json& dump, const std::string& name) {
  for (const Json& s : DumpComponent(dump, "Stats", "StatsManager").at("stats"))
    if (s.at("name") == name) return s;
  throw std::runtime_error("no statistic " + name);
}

const std::string kLevels = "Ui/Safe/Screens/Levels/Content/List/";
const std::string kShop = "Ui/Safe/Screens/Shop/Content/List/";

struct ScreenCase {
  const char* name;
  const char* input;    // timeline that reaches the screen
  const char* screen;   // the screen shown at the end
  const char* message;  // the dialog's message when one is open, else empty
};

class ShippedMenu : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ShippedMenu, RunsTenSecondsWithoutAnError) {
  const ScreenCase& c = GetParam();
  TempDir dir("starward-menu-screen");
  WriteText(dir.Path() / "input.txt", c.input);
  HeadlessRun run =
      RunHeadless(dir.Path(), "--scene Menu --assets " + kAssets.string() + " --data-dir " +
                                  dir.Path().string() + " --seconds 10 --input " +
                                  (dir.Path() / "input.txt").string());
  ASSERT_EQ(run.status, 0) << run.err;
  ExpectOnlySaveLines(run);
  for (const char* screen : {"Title", "Levels", "Shop"})
    EXPECT_EQ(Alpha(run.dump, screen), std::string(screen) == c.screen ? 1.0f : 0.0f) << screen;
  // The demo only counts idle time while the title is shown.
  EXPECT_EQ(DumpEntity(run.dump, "Attract").at("active").get<bool>(),
            std::string(c.screen) == "Title");
  const bool open = DumpEntity(run.dump, "Dialogs/Panel").at("active").get<bool>();
  EXPECT_EQ(open, *c.message != '\0');
  if (open) {
    EXPECT_EQ(Text(run.dump, "Dialogs/Panel/Box/Message"), c.message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ShippedMenu,
    ::testing::Values(
        ScreenCase{"Title", "", "Title", ""},
        ScreenCase{"LevelSelect", "30 click Ui/Safe/Screens/Title/Play\n", "Levels", ""},
        ScreenCase{"Shop", "30 click Ui/Safe/Screens/Title/Shop\n", "Shop", ""},
        ScreenCase{
            "ShopWithoutMoney",
            "30 click Ui/Safe/Screens/Title/Shop\n90 click Ui/Safe/Screens/Shop/Content/List/"
            "Laser/Buy\n",
            "Shop", "You don't have enough money to upgrade Laser"},
        ScreenCase{"BackToTitle",
                   "30 click Ui/Safe/Screens/Title/Play\n90 click Ui/Safe/Screens/Levels/Back\n",
                   "Title", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The first title of each local day pays the daily bonus and says so for a few seconds; a second
// start that day pays nothing and shows nothing, the next day pays again.
TEST(ShippedMenuDailyBonus, PaysOnceALocalDayAndSaysSoOnTheTitle) {
  TempDir dir("starward-daily");
  struct Start {
    const char* clock;
    int money;  // after the start
    bool told;
  } starts[] = {{"2026-12-25T08:00:00", 25, true},
                {"2026-12-25T23:59:00", 25, false},
                {"2026-12-26T00:01:00", 50, true}};
  for (const Start& s : starts) {
    HeadlessRun run = RunHeadless(dir.Path(), "--scene Menu --assets " + kAssets.string() +
                                                  " --data-dir " + (dir.Path() / "data").string() +
                                                  " --clock " + s.clock + " --seconds 2");
    ASSERT_EQ(run.status, 0) << run.err;
    ExpectOnlySaveLines(run);
    EXPECT_EQ(Text(run.dump, "Ui/Safe/Header/Money/Label"), "$ " + std::to_string(s.money))
        << s.clock;
    const Json& notice = DumpEntity(run.dump, "Ui/Safe/Screens/Title/DailyBonus");
    EXPECT_EQ(notice.at("active").get<bool>(), s.told) << s.clock;
    if (s.told) {
      EXPECT_EQ(Text(run.dump, "Ui/Safe/Screens/Title/DailyBonus"), "Daily bonus +25 coins");
    }
  }
}

// Left alone on the title, the game plays its demo level; a player reading the shop is not
// interrupted.
TEST(ShippedMenuDemo, StartsFromTheTitleLeftAloneButNotFromTheShop) {
  struct Case {
    const char* input;
    const char* scene;
  };
  for (const Case& c :
       {Case{"", "Level3"}, Case{"30 click Ui/Safe/Screens/Title/Shop\n", "Menu"}}) {
    TempDir dir("starward-menu-demo");
    WriteText(dir.Path() / "input.txt", c.input);
    HeadlessRun run =
        RunHeadless(dir.Path(), "--scene Menu --assets " + kAssets.string() + " --data-dir " +
                                    dir.Path().string() + " --seconds 24 --input " +
                                    (dir.Path() / "input.txt").string());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.dump.at("scenes")[0].at("name"), c.scene) << "input: " << c.input;
  }
}

// The game as shipped, played by the autopilot in the level; later runs start the game again on
// the same data directory.
class MenuWalkthrough : public ::testing::Test {
 protected:
  MenuWalkthrough() : dir("starward-walkthrough") { fs::create_directories(dir.Path() / "data"); }

  HeadlessRun Run(const std::string& data, const std::string& clock, const std::string& input,
                  const std::string& args) {
    WriteText(dir.Path() / "input.txt", input);
    return RunHeadless(dir.Path(), "--scene Menu --assets " + kAssets.string() + " --data-dir " +
                                       (dir.Path() / data).string() + " --clock " + clock +
                                       " --input " + (dir.Path() / "input.txt").string() + " " +
                                       args);
  }

  /// The frame of the log line that starts with `prefix`, or -1.
  static int FrameOf(const HeadlessRun& run, const std::string& prefix) {
    std::istringstream in(run.log);
    for (std::string line; std::getline(in, line);) {
      const size_t close = line.find("] ");
      if (close != std::string::npos && line.compare(close + 2, prefix.size(), prefix) == 0)
        return std::stoi(line.substr(1, close - 1));
    }
    return -1;
  }

  TempDir dir;
};

/// A level's own lines (kills, waves, power-ups, the autopilot's summary) besides the save file's.
void ExpectOnlyPlayLines(const HeadlessRun& run) {
  static const std::set<std::string> ordinary = {"Save file not found.", "Save Successfull",
                                                 "Load Successfull",     "Wave killed",
                                                 "Wave chain lost",      "treff",
                                                 "Bombe sluppet"};
  for (const std::string& line : run.Lines()) {
    const bool known = ordinary.count(line) || line.rfind("Pang ", 0) == 0 ||
                       line.rfind("Autopilot: ", 0) == 0 || line.ends_with(" is hit by the bomb.");
    EXPECT_TRUE(known) << "unexpected log line: " << line;
  }
}

// A save file that cannot be read is kept aside and the game starts from nothing; the title says
// so, once: not again after the message is closed, nor at the next start.
TEST_F(MenuWalkthrough, AnUnreadableSaveIsToldOnceOnTheTitle) {
  WriteText(dir.Path() / "data" / "save.dat", "not a save file");
  const std::string ok = "60 click Dialogs/Panel/Box/Yes\n";
  HeadlessRun first = Run("data", "2026-12-25T10:00:00", ok, "--frames 150 --dump-every 30");
  ASSERT_EQ(first.status, 0) << first.err;
  const Json& told = DumpAt(first, 30);
  EXPECT_TRUE(DumpEntity(told, "Dialogs/Panel").at("active").get<bool>());
  EXPECT_EQ(Text(told, "Dialogs/Panel/Box/Message"),
            "Your progress could not be read; a copy was kept as save.dat.corrupt.");
  EXPECT_FALSE(DumpEntity(first.dump, "Dialogs/Panel").at("active").get<bool>());
  EXPECT_EQ(ReadText(dir.Path() / "data" / "save.dat.corrupt"), "not a save file");

  HeadlessRun second = Run("data", "2026-12-25T10:05:00", "", "--frames 60 --dump-every 30");
  ASSERT_EQ(second.status, 0) << second.err;
  for (const Json& d : second.dumps)
    EXPECT_FALSE(DumpEntity(d, "Dialogs/Panel").at("active").get<bool>()) << d.at("frame");
  EXPECT_FALSE(fs::exists(dir.Path() / "data" / "save.dat.corrupt.1"));
}

TEST(SaveProblemNoticeText, NamesTheKeptFileOrSaysNothingWasMoved) {
  EXPECT_EQ(SaveProblemNotice::Message("/home/a/.local/share/starward/save.dat.corrupt.2"),
            "Your progress could not be read; a copy was kept as save.dat.corrupt.2.");
  EXPECT_EQ(SaveProblemNotice::Message(""),
            "Your progress could not be read; the file was left where it is and nothing will be "
            "saved over it.");
}

TEST_F(MenuWalkthrough, ALevelWonPaysForAnUpgradeAndTheNextStartFindsItAll) {
  const std::string toLevel1 =
      "30 click Ui/Safe/Screens/Title/Play\n90 click " + kLevels + "Level1/Play\n";
  HeadlessRun level = Run("data", "2026-12-25T10:00:00", toLevel1, "--autopilot --seconds 150");
  ASSERT_EQ(level.status, 0) << level.err;
  ExpectOnlyPlayLines(level);
  ASSERT_GT(FrameOf(level, "Autopilot: Level1 won"), 0) << level.log;
  // Left alone, the end screen has revealed its medals and offers its exit. Leaving through it
  // (an advert, then the level list) has tests of its own; the win is already saved.
  ASSERT_EQ(level.dump.at("scenes")[0].at("name"), "Level1");
  EXPECT_TRUE(DumpEntity(level.dump, "Level/EndScreen").at("active").get<bool>());
  EXPECT_TRUE(Interactable(level.dump, "Level/EndScreen/Panel/Levels"));

  // Later, the money earned buys the shield's next level, which takes a minute of real time.
  const int price = 15;
  HeadlessRun shop = Run("data", "2026-12-25T10:30:00",
                         "30 click Ui/Safe/Screens/Title/Shop\n"
                         "90 click " +
                             kShop +
                             "Shield/Buy\n"
                             "120 click Dialogs/Panel/Box/Yes\n"
                             "181 advance-clock 70s\n"
                             "240 click Dialogs/Panel/Box/Yes\n",
                         "--frames 270 --dump-every 30");
  ASSERT_EQ(shop.status, 0) << shop.err;
  ExpectOnlySaveLines(shop);
  const Json& before = DumpAt(shop, 30);
  const int earned = DumpComponent(before, "Stats", "StatsManager").at("money").get<int>();
  EXPECT_EQ(Text(before, "Ui/Safe/Header/Money/Label"), "$ " + std::to_string(earned));
  EXPECT_TRUE(Interactable(before, kLevels + "Level2/Play"));
  EXPECT_FALSE(Interactable(before, kLevels + "Level3/Play"));
  const Json gold = Json::array({1.0, 0.8, 0.25, 1.0});
  for (const char* medal : {"Kill", "Rescue", "Untouched"})
    EXPECT_EQ(DumpComponent(before, kLevels + "Level1/Play/" + medal, "TextLabel").at("color"),
              gold)
        << medal;
  ASSERT_GE(earned, price) << "the first level must pay for the cheapest upgrade";
  const Json& buying = DumpAt(shop, 180);
  EXPECT_EQ(Text(buying, kShop + "Shield/Buy/Text"), "00:59");
  EXPECT_EQ(Text(buying, "Ui/Safe/Header/Money/Label"), "$ " + std::to_string(earned - price));
  EXPECT_EQ(Stat(buying, "Shield").at("level"), 1);
  const Json& done = shop.dump;  // the clock went past the finish
  EXPECT_EQ(Stat(done, "Shield").at("level"), 2);
  EXPECT_EQ(DumpComponent(done, kShop + "Shield/Bar", "Slider").at("value"), 2.0);
  EXPECT_EQ(Text(done, kShop + "Shield/Buy/Text"), "90");
  EXPECT_EQ(Text(done, "Dialogs/Panel/Box/Message"), "Finish upgrading Shield");
  EXPECT_FALSE(DumpEntity(done, "Dialogs/Panel").at("active").get<bool>());

  // The next start on the same data directory finds all of it.
  HeadlessRun again =
      Run("data", "2026-12-25T12:00:00", "30 click Ui/Safe/Screens/Title/Shop\n", "--seconds 2");
  ASSERT_EQ(again.status, 0) << again.err;
  ExpectOnlySaveLines(again);
  EXPECT_TRUE(again.Logged("Load Successfull"));
  EXPECT_FALSE(again.Logged("Save file not found."));
  EXPECT_EQ(Text(again.dump, "Ui/Safe/Header/Money/Label"), "$ " + std::to_string(earned - price));
  EXPECT_EQ(Stat(again.dump, "Shield").at("level"), 2);
  EXPECT_EQ(Text(again.dump, kShop + "Shield/Buy/Text"), "90");
  EXPECT_TRUE(Interactable(again.dump, kLevels + "Level2/Play"));
  EXPECT_FALSE(Interactable(again.dump, kLevels + "Level3/Play"));
  EXPECT_EQ(DumpComponent(again.dump, kLevels + "Level1/Play/Kill", "TextLabel").at("color"), gold);
}

}  // namespace
}  // namespace starward::test
