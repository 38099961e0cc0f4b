#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"
#include "engine/widgets/FilledImage.h"
#include "game/ui/SceneLoader.h"
#include "game/ui/UiTypes.h"
#include "tests/support/WorldFixture.h"

namespace starward {
namespace {

// A menu whose loader is a root with its panel and bar below it, as the game's scenes have it.
constexpr const char* kMenu = R"json({"entities": [
  {"name": "Loader", "components": [
    {"type": "SceneLoader", "panel": "Loader/Panel", "progressBar": "Loader/Panel/Bar"}],
   "children": [{"name": "Panel", "children": [{"name": "Bar"}]}]},
  {"name": "Title"}
]})json";

class SceneLoaderTest : public ::testing::Test {
 protected:
  SceneLoaderTest() : scenes(sw::SceneManager::Of(world)) {
    sw::RegisterEngineTypes(sw::Registry::Instance());
    RegisterUiTypes(sw::Registry::Instance());
    sw::test::QuietLog(world);
    std::random_device rd;
    root = std::filesystem::temp_directory_path() / ("starward-loader-" + std::to_string(rd()));
    std::filesystem::create_directories(root / "scenes");
    scenes.SetAssetRoot(root.string());
    // Slices, so a load takes several frames and every run takes the same ones.
    scenes.GetSettings().workerThread = false;
    scenes.GetSettings().bytesPerSlice = 200;
    scenes.GetSettings().entitiesPerSlice = 2;
    Write("Menu", kMenu);
    std::string level = R"json({"entities": [)json";
    for (int i = 0; i < 12; ++i)
      level += (i ? "," : "") + ("{\"name\": \"E" + std::to_string(i) + "\"}");
    Write("Level", level + "]}");
    scenes.LoadScene("Menu");
    loader = SceneLoader::instance.Get();
  }
  ~SceneLoaderTest() override {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }

  void Write(const std::string& name, const std::string& text) {
    std::ofstream(root / "scenes" / (name + ".json")) << text;
  }
  // The survivor's own, not found by path: a reloaded menu has a "Loader/Panel" of its own.
  sw::Entity& Panel() { return *loader->panel; }
  sw::Vec3 Bar() { return loader->progressBar->LocalScale(); }
  /// One frame as the runner drives it: the frame, then the loads.
  void Frame() {
    world.Tick(1.0f / 60);
    scenes.Poll();
  }

  sw::World world;
  sw::SceneManager& scenes;
  std::filesystem::path root;
  SceneLoader* loader = nullptr;
};

TEST_F(SceneLoaderTest, TheFirstLoaderSurvivesSceneChangesWithItsPanelHidden) {
  ASSERT_NE(loader, nullptr);
  EXPECT_EQ(loader->GetEntity().GetScene(), &world.PersistentScene());
  EXPECT_FALSE(Panel().ActiveSelf());
  scenes.LoadScene("Level");
  EXPECT_EQ(SceneLoader::instance.Get(), loader);
  EXPECT_EQ(world.FindByPath("Title"), nullptr);
  EXPECT_NE(world.FindByPath("Loader"), nullptr);
}

TEST_F(SceneLoaderTest, ThePanelShowsForTheWholeLoadAndTheBarFillsAtNinetyPercent) {
  loader->ChangeScene("Level");
  EXPECT_TRUE(Panel().ActiveSelf());
  EXPECT_EQ(Bar().x, 0);  // progress is polled in the frame the load starts

  std::vector<float> bar;
  int frames = 0;
  while (Panel().ActiveSelf() && frames < 200) {
    bar.push_back(Bar().x);
    EXPECT_EQ(Bar().y, 1);
    EXPECT_EQ(Bar().z, 1);
    Frame();
    ++frames;
  }
  ASSERT_LT(frames, 200);
  EXPECT_EQ(world.ActiveSceneName(), "Level");
  EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end()));
  // Parsed (0.45) shows half a bar; built and waiting to switch (0.9) a full one.
  EXPECT_NE(
      std::find_if(bar.begin(), bar.end(), [](float x) { return std::abs(x - 0.5f) < 1e-6f; }),
      bar.end());
  EXPECT_EQ(bar.back(), 1);
  EXPECT_GT(std::count(bar.begin(), bar.end(), 0.0f), 0);
  EXPECT_GT(bar.size(), 5u);  // several frames of reading and building
}

// A widget bar is drawn from its rect, not its transform: only its fill can show the progress.
TEST_F(SceneLoaderTest, ABarDrawnAsAFilledImageFillsWithTheProgress) {
  auto* fill = loader->progressBar->AddComponent<sw::FilledImage>();
  fill->fillAmount = 1;
  loader->ChangeScene("Level");
  EXPECT_EQ(fill->fillAmount, 0);
  bool sawHalf = false;
  for (int i = 0; i < 200 && Panel().ActiveSelf(); ++i) {
    EXPECT_EQ(fill->fillAmount, Bar().x);
    sawHalf = sawHalf || std::abs(fill->fillAmount - 0.5f) < 1e-6f;
    Frame();
  }
  EXPECT_TRUE(sawHalf);
  EXPECT_EQ(fill->fillAmount, 1);
}

TEST_F(SceneLoaderTest, AReloadedMenuBringsASecondLoaderThatRemovesItself) {
  loader->ChangeScene("Menu");
  for (int i = 0; i < 200 && Panel().ActiveSelf(); ++i) Frame();
  std::vector<SceneLoader*> all;
  world.FindComponents(all);
  EXPECT_EQ(all, (std::vector<SceneLoader*>{loader}));
  EXPECT_EQ(SceneLoader::instance.Get(), loader);
  EXPECT_NE(world.FindByPath("Title"), nullptr);  // the menu was built again
  EXPECT_FALSE(Panel().ActiveSelf());             // the survivor's panel, hidden at the end
  EXPECT_TRUE(world.GetLog().Captured().empty());
}

TEST_F(SceneLoaderTest, AFailedLoadHidesThePanelAndKeepsTheScene) {
  loader->ChangeScene("Nowhere");
  for (int i = 0; i < 20 && Panel().ActiveSelf(); ++i) Frame();
  EXPECT_FALSE(Panel().ActiveSelf());
  EXPECT_EQ(world.ActiveSceneName(), "Menu");
  EXPECT_NE(world.FindByPath("Title"), nullptr);
  ASSERT_EQ(world.GetLog().Captured().size(), 1u);
  EXPECT_EQ(world.GetLog().Captured()[0].rfind("Scene load failed:", 0), 0u);
}

}  // namespace
}  // namespace starward
