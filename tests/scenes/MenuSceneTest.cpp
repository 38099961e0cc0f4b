// The shipped menu scene (assets/scenes/Menu.json) as a player meets it.
//
// MenuLayout loads it in process and lays it out on phone screens from 9:16 to
// 9:20: every button is a touch target of at least 48 px at 360 px wide, stays
// on the screen and clear of the other buttons of its screen, and every label's
// text fits its rect in the game's own font (the dialog with its longest
// message). ShippedMenu runs each screen for 10 s in the headless runner and
// accepts only the save file's own log lines. MenuWalkthrough plays the game
// from the title through a level and the shop, then starts it again on the
// same data directory.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/Screen.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/TextLabel.h"
#include "engine/widgets/Widget.h"
#include "game/GameTypes.h"
#include "game/ui/UIScreen.h"
#include "tests/support/HeadlessRun.h"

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
};

class MenuLayout : public ::testing::TestWithParam<ScreenSize> {
 protected:
  MenuLayout()
      : platform(sw::HeadlessPlatform::Install(world)),
        scenes(sw::SceneManager::Of(world)),
        data("starward-menu-layout") {
    sw::RegisterEngineTypes(sw::Registry::Instance());
    RegisterGameTypes(sw::Registry::Instance());
    world.GetLog().SetEcho(false);
    world.GetLog().SetCapture(true);
    sw::SetDataDirectory(data.Path());
    scenes.GetSettings().workerThread = false;
    scenes.SetAssetRoot(kAssets.string());
    scenes.LoadScene("Menu");
    world.Tick(1.0f / 60);  // starts: level numbers, prices and names are written
    // The panels that only show on demand are laid out as they will be drawn.
    At("Dialogs/Panel").SetActive(true);
    At("Loader/Panel").SetActive(true);
    sw::Screen::Of(world).SetSize(GetParam().width, GetParam().height);
  }

  sw::Entity& At(const std::string& path) {
    sw::Entity* e = world.FindByPath(path);
    if (!e) throw std::runtime_error("no entity '" + path + "'");
    return *e;
  }
  /// The screen, dialog or loader a widget belongs to: the nearest UIScreen, else its canvas.
  static const sw::Entity* Group(const sw::Entity& e) {
    if (auto* screen = e.GetComponentInParent<UIScreen>()) return &screen->GetEntity();
    const sw::Entity* root = &e;
    while (root->Parent()) root = root->Parent();
    return root;
  }

  sw::World world;
  sw::HeadlessPlatform platform;
  sw::SceneManager& scenes;
  TempDir data;
};

TEST_P(MenuLayout, ButtonsAreLargeTouchTargetsOnTheScreenAndApart) {
  const ScreenSize s = GetParam();
  // 48 px on a phone 360 px wide, in proportion on wider ones.
  const float minHeight = 48.0f * static_cast<float>(s.width) / 360.0f - 0.01f;
  std::vector<sw::Button*> buttons;
  world.FindComponents(buttons);
  ASSERT_GE(buttons.size(), 8u + 6u + 6u);
  for (const sw::Button* b : buttons) {
    const std::string path = b->GetEntity().Path();
    const sw::Rect r = b->GetEntity().GetComponent<sw::Widget>()->ScreenRect();
    EXPECT_GE(r.Size().y, minHeight) << path;
    EXPECT_GE(r.min.x, -0.5f) << path;
    EXPECT_GE(r.min.y, -0.5f) << path;
    EXPECT_LE(r.max.x, s.width + 0.5f) << path;
    EXPECT_LE(r.max.y, s.height + 0.5f) << path;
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
  const ScreenSize s = GetParam();
  std::unique_ptr<sw::FontAtlas> font = sw::FontAtlas::Load(kAssets / "fonts" / "DejaVuSans.ttf");
  // The widest texts the game writes into labels that start out empty or short.
  auto* message = At("Dialogs/Panel/Box/Message").GetComponent<sw::TextLabel>();
  std::vector<std::pair<sw::TextLabel*, std::string>> written = {
      {message, "You don't have enough money to upgrade MegaBomb"},
      {message, "Do you really want to upgrade MegaBomb ?"},
      {At("Ui/Header/Money/Label").GetComponent<sw::TextLabel>(), "$ 9999999"},
      {At("Ui/Screens/Shop/Content/List/Blaster/Buy/Text").GetComponent<sw::TextLabel>(), "00:00"},
  };
  std::vector<sw::TextLabel*> labels;
  world.FindComponents(labels);
  for (sw::TextLabel* l : labels) written.emplace_back(l, l->text);

  for (const auto& [label, text] : written) {
    const std::string path = label->GetEntity().Path();
    const auto* widget = label->GetEntity().GetComponent<sw::Widget>();
    const sw::Rect r = widget->ScreenRect();
    const float scale = widget->GetCanvas()->ScaleFactor();
    EXPECT_LE(font->MeasureWidth(text, label->fontSize * scale), r.Size().x + 0.5f)
        << path << " '" << text << "'";
    EXPECT_GE(r.Size().y + 0.5f, label->fontSize * scale) << path;
    EXPECT_GE(r.min.x, -0.5f) << path;
    EXPECT_LE(r.max.x, s.width + 0.5f) << path;
    EXPECT_GE(r.min.y, -0.5f) << path;
    EXPECT_LE(r.max.y, s.height + 0.5f) << path;
  }
}

INSTANTIATE_TEST_SUITE_P(Phones, MenuLayout,
                         ::testing::Values(ScreenSize{"Narrow9x16", 360, 640},
                                           ScreenSize{"Reference540x960", 540, 960},
                                           ScreenSize{"Tall9x19_5", 360, 780},
                                           ScreenSize{"Tall1080x2400", 1080, 2400}),
                         [](const auto& info) { return std::string(info.param.name); });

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

std::string Text(const Json& dump, const std::string& path) {
  return DumpComponent(dump, path, "TextLabel").at("text").get<std::string>();
}
bool Interactable(const Json& dump, const std::string& path) {
  return DumpComponent(dump, path, "Button").at("interactable").get<bool>();
}
float Alpha(const Json& dump, const std::string& screen) {
  return DumpComponent(dump, "Ui/Screens/" + screen, "WidgetGroup").at("alpha").get<float>();
}
const Json& Stat(const Json& dump, const std::string& name) {
  for (const Json& s : DumpComponent(dump, "Stats", "StatsManager").at("stats"))
    if (s.at("name") == name) return s;
  throw std::runtime_error("no statistic " + name);
}

const std::string kLevels = "Ui/Screens/Levels/Content/List/";
const std::string kShop = "Ui/Screens/Shop/Content/List/";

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
        ScreenCase{"LevelSelect", "30 click Ui/Screens/Title/Play\n", "Levels", ""},
        ScreenCase{"Shop", "30 click Ui/Screens/Title/Shop\n", "Shop", ""},
        ScreenCase{"ShopWithoutMoney",
                   "30 click Ui/Screens/Title/Shop\n90 click Ui/Screens/Shop/Content/List/"
                   "Laser/Buy\n",
                   "Shop", "You don't have enough money to upgrade Laser"},
        ScreenCase{"BackToTitle",
                   "30 click Ui/Screens/Title/Play\n90 click Ui/Screens/Levels/Back\n", "Title",
                   ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A folder of assets with the shipped menu and a short stand-in first level: coins that pay
// for one upgrade, a won end after 3 s, the end screen and an advert that is ready.
class MenuWalkthrough : public ::testing::Test {
 protected:
  MenuWalkthrough() : dir("starward-walkthrough") {
    const fs::path assets = dir.Path() / "assets";
    fs::create_directories(assets / "scenes");
    for (const char* sub : {"templates", "data", "meshes", "audio", "fonts"})
      fs::create_directory_symlink(fs::absolute(kAssets / sub), assets / sub);
    fs::create_symlink(fs::absolute(kAssets / "scenes" / "Menu.json"),
                       assets / "scenes" / "Menu.json");
    fs::create_symlink(fs::absolute(fs::path(STARWARD_TEST_DIR) / "scenes/menu/Level1.json"),
                       assets / "scenes" / "Level1.json");
    fs::create_directories(dir.Path() / "data");
  }

  HeadlessRun Run(const std::string& clock, const std::string& input, const std::string& args) {
    WriteText(dir.Path() / "input.txt", input);
    return RunHeadless(dir.Path(), "--scene Menu --assets " + (dir.Path() / "assets").string() +
                                       " --data-dir " + (dir.Path() / "data").string() +
                                       " --clock " + clock + " --input " +
                                       (dir.Path() / "input.txt").string() + " " + args);
  }

  TempDir dir;
};

TEST_F(MenuWalkthrough, ALevelWonPaysForAnUpgradeAndTheNextStartFindsItAll) {
  HeadlessRun first = Run("2026-12-25T10:00:00",
                          "30 click Ui/Screens/Title/Play\n"
                          "90 click " +
                              kLevels +
                              "Level1/Play\n"
                              "8s click EndScreen/Exit\n"
                              "11s click Ui/Screens/Title/Shop\n"
                              "12s click " +
                              kShop +
                              "Blaster/Buy\n"
                              "12.5s click Dialogs/Panel/Box/Yes\n"
                              "13s advance-clock 70s\n"
                              "14s click Dialogs/Panel/Box/Yes\n",
                          "--seconds 15 --dump-every 30");
  ASSERT_EQ(first.status, 0) << first.err;
  ExpectOnlySaveLines(first);  // no "Ad not ready": the exit showed its advert

  // The level was played and won: its end screen revealed all three medals.
  const Json& end = DumpAt(first, 420);
  ASSERT_EQ(end.at("scenes")[0].at("name"), "Level1");
  EXPECT_TRUE(DumpEntity(end, "EndScreen").at("active").get<bool>());
  EXPECT_TRUE(Interactable(end, "EndScreen/Exit"));

  // Back in the menu with the coins: the next level is open and the first shows its medals.
  const Json& back = DumpAt(first, 630);
  ASSERT_EQ(back.at("scenes")[0].at("name"), "Menu");
  EXPECT_EQ(Alpha(back, "Title"), 1.0f);
  EXPECT_EQ(Text(back, "Ui/Header/Money/Label"), "$ 45");
  EXPECT_TRUE(Interactable(back, kLevels + "Level2/Play"));
  EXPECT_FALSE(Interactable(back, kLevels + "Level3/Play"));
  const Json gold = Json::array({1.0, 0.8, 0.25, 1.0});
  for (const char* medal : {"Kill", "Rescue", "Untouched"})
    EXPECT_EQ(DumpComponent(back, kLevels + "Level1/Play/" + medal, "TextLabel").at("color"), gold)
        << medal;

  // Bought: the price is paid at once and the label counts the minute down.
  const Json& buying = DumpAt(first, 771);
  EXPECT_EQ(Text(buying, "Ui/Header/Money/Label"), "$ 5");
  EXPECT_TRUE(std::regex_match(Text(buying, kShop + "Blaster/Buy/Text"), std::regex("00:[0-5]\\d")))
      << Text(buying, kShop + "Blaster/Buy/Text");
  EXPECT_EQ(Stat(buying, "Blaster").at("level"), 1);

  // The clock moved past the end of the upgrade: the level rose and the shop said so.
  const Json& done = first.dump;
  EXPECT_EQ(Stat(done, "Blaster").at("level"), 2);
  EXPECT_EQ(DumpComponent(done, kShop + "Blaster/Bar", "Slider").at("value"), 2.0);
  EXPECT_EQ(Text(done, kShop + "Blaster/Buy/Text"), "100");
  EXPECT_EQ(Text(done, "Dialogs/Panel/Box/Message"), "Finish upgrading Blaster");
  EXPECT_FALSE(DumpEntity(done, "Dialogs/Panel").at("active").get<bool>());

  // The game started again later on the same data directory.
  HeadlessRun second =
      Run("2026-12-25T12:00:00", "30 click Ui/Screens/Title/Shop\n", "--seconds 2");
  ASSERT_EQ(second.status, 0) << second.err;
  ExpectOnlySaveLines(second);
  EXPECT_TRUE(second.Logged("Load Successfull"));
  EXPECT_FALSE(second.Logged("Save file not found."));
  const Json& again = second.dump;
  EXPECT_EQ(Text(again, "Ui/Header/Money/Label"), "$ 5");
  EXPECT_EQ(Stat(again, "Blaster").at("level"), 2);
  EXPECT_EQ(Text(again, kShop + "Blaster/Buy/Text"), "100");
  EXPECT_TRUE(Interactable(again, kLevels + "Level2/Play"));
  EXPECT_FALSE(Interactable(again, kLevels + "Level3/Play"));
  EXPECT_EQ(DumpComponent(again, kLevels + "Level1/Play/Kill", "TextLabel").at("color"), gold);
}

}  // namespace
}  // namespace starward::test
