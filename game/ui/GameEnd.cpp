#include "game/ui/GameEnd.h"

#include "engine/widgets/Button.h"
#include "engine/widgets/TextLabel.h"
#include "game/ads/AdsManager.h"
#include "game/level/LevelManager.h"
#include "game/ui/SceneLoader.h"

namespace starward {

void GameEnd::OnEnable() {
  // One listener for the life of the screen: showing it again must not make one click load
  // the menu and show an advert twice.
  if (!exitBound) {
    exitButton->onClick.AddListener([self = sw::Ref<GameEnd>(this)] {
      if (GameEnd* screen = self.Get()) screen->BackToMenu();
    });
    exitBound = true;
  }
  exitButton->interactable = false;
  StartRoutine(ShowAchievement());
}

sw::Routine GameEnd::ShowAchievement() {
  // The medals are read as each one is revealed, not once at the start.
  co_await intervall;
  Reveal(*killText, LevelManager::instance->medals->kill);
  co_await intervall;
  Reveal(*rescueText, LevelManager::instance->medals->rescue);
  co_await intervall;
  Reveal(*untouchedText, LevelManager::instance->medals->untouched);
  co_await intervall;
  exitButton->interactable = true;
}

void GameEnd::Reveal(sw::TextLabel& label, bool won) const {
  label.color = won ? enabledColor : disabledColor;
}

void GameEnd::PlayAd() {
  AdsManager::Instance().ShowRegularAd();
}

void GameEnd::BackToMenu() {
  // A second tap while the menu loads would queue a second load and a second advert.
  exitButton->interactable = false;
  PlayAd();
  SceneLoader::instance->ChangeScene("Menu");
}

}  // namespace starward
