#include "tests/game/ui/MenuSceneFixture.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/Registry.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/TextLabel.h"
#include "engine/widgets/WidgetGroup.h"
#include "game/GameTypes.h"

namespace starward::test {
namespace {

// Stand-ins until the engine registers its widgets and audio for scene data.
void RegisterEngineWidgetStandIns(sw::Registry& r) {
  r.Component<sw::WidgetGroup>("WidgetGroup")
      .Field("alpha", &sw::WidgetGroup::alpha)
      .Field("interactable", &sw::WidgetGroup::interactable)
      .Field("blocksRaycasts", &sw::WidgetGroup::blocksRaycasts);
  r.Component<sw::Button>("Button")
      .Field("interactable", &sw::Button::interactable)
      .Field("onClick", &sw::Button::onClick)
      .Operation("Click", &sw::Button::Click);
  r.Component<sw::TextLabel>("TextLabel").Field("text", &sw::TextLabel::text);
  r.DataAsset<sw::AudioClip>("AudioClip")
      .Field("name", &sw::AudioClip::name)
      .Field("length", &sw::AudioClip::length);
  r.Component<sw::AudioSource>("AudioSource").Field("pitch", &sw::AudioSource::pitch);
}

}  // namespace

MenuSceneFixture::MenuSceneFixture()
    : platform(sw::HeadlessPlatform::Install(world)), scenes(sw::SceneManager::Of(world)) {
  sw::Registry& r = sw::Registry::Instance();
  sw::RegisterEngineTypes(r);
  RegisterEngineWidgetStandIns(r);
  RegisterGameTypes(r);
  world.GetLog().SetEcho(false);
  world.GetLog().SetCapture(true);
  scenes.GetSettings().workerThread = false;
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
  auto* button = At(path).GetComponent<sw::Button>();
  return button && button->Click();
}

sw::Entity& MenuSceneFixture::At(const std::string& path) {
  sw::Entity* e = world.FindByPath(path);
  if (!e) throw std::runtime_error("no entity '" + path + "'");
  return *e;
}

}  // namespace starward::test
