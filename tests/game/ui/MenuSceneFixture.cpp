/*
 * Sets up a world on the headless platform with the engine's and the game's types registered, so a
 * test can load a scene, run frames and reach its entities by path.
 */
#include "tests/game/ui/MenuSceneFixture.h"

#include "engine/scene/EngineTypes.h"
#include "engine/scene/Registry.h"
#include "engine/widgets/Button.h"
#include "game/GameTypes.h"
#include "tests/support/WorldFixture.h"

namespace starward::test {
MenuSceneFixture::MenuSceneFixture()
    : platform(sw::HeadlessPlatform::Install(world)), scenes(sw::SceneManager::Of(world)) {
  sw::Registry& r = sw::Registry::Instance();
  sw::RegisterEngineTypes(r);
  RegisterGameTypes(r);
  sw::test::QuietLog(world);
  // Loading stays on the test's thread, so a test takes the same frames in each run.
  scenes.GetSettings().workerThread = false;
  sw::SetDataDirectory(data.Path());
}

void MenuSceneFixture::Load(const std::string& name) {
  scenes.LoadScene(std::string(STARWARD_TEST_DIR) + "/scenes/" + name + ".json");
}

void MenuSceneFixture::Frames(int n) {
  for (int i = 0; i < n; ++i) {
    scenes.Poll();
    world.Tick(1.0f / 60);
  }
}

bool MenuSceneFixture::Click(const std::string& path) {
  // A wrong path throws in At, so false means no button there or a click it refused.
  auto* button = At(path).GetComponent<sw::Button>();
  return button && button->Click();
}

sw::Entity& MenuSceneFixture::At(const std::string& path) {
  sw::Entity* e = world.FindByPath(path);
  if (!e) throw std::runtime_error("no entity '" + path + "'");
  return *e;
}

}  // namespace starward::test
