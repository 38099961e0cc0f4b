/*
 * Runs the game's shop scenes in worlds that can be closed and started again over one save.
 * ShopScenes prepares a folder with the scenes and the data directory, and each Start builds a
 * GameRun with a fresh world and its own manual clock. What passes from one run to the next goes
 * through the data directory, which the fixture owns, not the run. A scene has to be loaded before
 * the helpers that look up entities or managers are used.
 */
#include "tests/game/ui/ShopSceneFixture.h"

#include <stdexcept>

#include "engine/core/Entity.h"
#include "engine/core/Services.h"
#include "engine/io/Files.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/Registry.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/TextLabel.h"
#include "game/GameTypes.h"
#include "game/progress/StatsManager.h"
#include "game/ui/DialogManager.h"
#include "tests/support/WorldFixture.h"

namespace starward::test {

GameRun::GameRun(const std::filesystem::path& assetRoot, sw::DateTime now)
    : platform(sw::HeadlessPlatform::Install(world)),
      scenes(sw::SceneManager::Of(world)),
      clock(std::make_shared<sw::ManualClock>(now)) {
  // A test can start several runs, so the newest world has to become the current one.
  world.MakeCurrent();
  sw::Registry& r = sw::Registry::Instance();
  sw::RegisterEngineTypes(r);
  RegisterGameTypes(r);
  sw::test::QuietLog(world);
  world.GetServices().Set<sw::Clock>(clock);
  scenes.SetAssetRoot(assetRoot.string());
  scenes.GetSettings().workerThread = false;
}

void GameRun::Load(const std::string& scene) {
  scenes.LoadScene(scene);
}

void GameRun::Frames(int n) {
  for (int i = 0; i < n; ++i) {
    // Clock time moves last, so the first frame sees the exact start time and 60 frames end one
    // second later.
    scenes.Poll();
    world.Tick(1.0f / 60);
    clock->Advance(1.0 / 60);
  }
}

bool GameRun::Click(const std::string& path) {
  auto* button = At(path).GetComponent<sw::Button>();
  return button && button->Click();
}

sw::Entity& GameRun::At(const std::string& path) {
  sw::Entity* e = world.FindByPath(path);
  if (!e) throw std::runtime_error("no entity '" + path + "'");
  return *e;
}

const std::string& GameRun::Text(const std::string& path) {
  // The label is not checked for null: the path must lead to an entity with a TextLabel.
  return At(path).GetComponent<sw::TextLabel>()->text;
}

sw::Color GameRun::Colour(const std::string& path) {
  return At(path).GetComponent<sw::TextLabel>()->color;
}

bool GameRun::Interactable(const std::string& path) {
  return At(path).GetComponent<sw::Button>()->interactable;
}

std::string GameRun::Dialog() {
  DialogManager& dialogs = *DialogManager::instance;
  // A shown panel with an empty message also gives "", so this cannot tell it from a hidden one.
  return dialogs.panel->ActiveSelf() ? dialogs.dialogMessage->text : "";
}

std::vector<std::string> GameRun::Errors() {
  std::vector<std::string> out;
  for (const std::string& line : Log())
    if (line != "Save Successfull" && line != "Load Successfull" && line != "Save file not found.")
      out.push_back(line);
  return out;
}

StatsManager& GameRun::Store() {
  return *StatsManager::instance;
}

ShopScenes::ShopScenes() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  root = std::filesystem::temp_directory_path() /
         ("starward-shop-" + std::string(test->name()) + "-" +
          std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  // The folder name can repeat between test runs, and a save left in it would be loaded as this
  // test's own.
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "data");
  // A link, not a copy: remove_all deletes the link and leaves the scenes it points to.
  std::filesystem::create_directory_symlink(std::string(STARWARD_TEST_DIR) + "/scenes/shop",
                                            root / "scenes");
  sw::SetDataDirectory(root / "data");
}

ShopScenes::~ShopScenes() {
  sw::SetDataDirectory({});
  // Takes the error instead of an exception, which must not leave a destructor.
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}

std::unique_ptr<GameRun> ShopScenes::Start(sw::DateTime now) {
  return std::make_unique<GameRun>(root, now);
}

}  // namespace starward::test
