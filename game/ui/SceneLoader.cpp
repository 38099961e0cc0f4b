#include "game/ui/SceneLoader.h"

#include <memory>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/math/MathHelpers.h"
#include "engine/scene/SceneManager.h"
#include "engine/widgets/FilledImage.h"

namespace starward {

sw::Ref<SceneLoader> SceneLoader::instance;

void SceneLoader::OnCreate() {
  if (!instance) {
    instance = this;
    GetWorld().KeepAcrossScenes(GetEntity());
  } else {
    GetWorld().Destroy(GetEntity());
  }
  DisablePanel();
}

void SceneLoader::ChangeScene(std::string sceneName) {
  StartRoutine(LoadScene(std::move(sceneName)));
}

sw::Routine SceneLoader::LoadScene(std::string sceneName) {
  panel->SetActive(true);
  // Progress reaches 0.9 once the scene is built and only the switch is left, so the bar is
  // full from there.
  std::shared_ptr<sw::SceneLoadOperation> load =
      sw::SceneManager::Of(GetWorld()).LoadSceneAsync(sceneName);
  while (!load->IsDone()) {
    UpdateBar(sw::Clamp(load->Progress() / 0.9f, 0, 1));
    co_await sw::NextFrame{};
  }
  DisablePanel();
}

void SceneLoader::UpdateBar(float value) {
  barScale.x = value;
  progressBar->SetLocalScale(barScale);
  // Widgets are laid out from their rects and ignore the transform, so a bar drawn as a
  // filled image shows the value through its fill.
  if (auto* fill = progressBar->GetComponent<sw::FilledImage>()) fill->fillAmount = value;
}

void SceneLoader::DisablePanel() {
  panel->SetActive(false);
}

}  // namespace starward
