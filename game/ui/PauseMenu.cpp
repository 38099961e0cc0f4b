/*
 * Drives a pause through three states: Pause, Resume and Run make the moves, and OnFrame chooses
 * among them from keys, touches and the time left. World time and the sound duck are changed when
 * the state leaves Running and put back when it returns there, in Run or OnDisable, so the state
 * tells whether they are held. Leave sets a flag that makes the menu ignore further input while
 * the next scene loads.
 */
#include "game/ui/PauseMenu.h"

#include <cmath>
#include <string>

#include "engine/audio/AudioMix.h"
#include "engine/core/Entity.h"
#include "engine/core/Errors.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/TextLabel.h"
#include "game/level/LevelManager.h"
#include "game/ui/MenuStart.h"
#include "game/ui/SceneLoader.h"

namespace starward {
namespace {

void Show(const sw::Ref<sw::Entity>& entity, bool shown) {
  if (sw::Entity* e = entity.Get()) e->SetActive(shown);
}

}  // namespace

void PauseMenu::OnStart() {
  Show(panel, false);
  Show(countdown, false);
  // The listeners capture a Ref and test it at each click instead of relying on a bare `this`.
  const sw::Ref<PauseMenu> self(this);
  // A failing action is reported as the menu's, with its entity.
  auto listen = [&self](const sw::Ref<sw::Button>& button, const char* name,
                        void (PauseMenu::*action)()) {
    if (sw::Button* b = button.Get())
      b->onClick.AddListener([self, name, action] {
        if (PauseMenu* menu = self.Get())
          menu->GetWorld().Guard(*menu, name, [menu, action] { (menu->*action)(); });
      });
  };
  listen(pauseButton, "Pause", &PauseMenu::Pause);
  listen(resumeButton, "Resume", &PauseMenu::Resume);
  listen(restartButton, "Restart", &PauseMenu::Restart);
  listen(quitButton, "Quit", &PauseMenu::Quit);
  // Only these two are required; the other buttons and the countdown may be unset.
  if (!panel || !resumeButton) throw sw::EngineError("no panel and resumeButton set");
}

void PauseMenu::OnFrame() {
  if (leaving) return;
  const sw::InputState& input = GetWorld().Input();
  const bool toggle = input.GetKeyDown(sw::Key::P) || input.GetKeyDown(sw::Key::Escape) ||
                      input.GetKeyDown(sw::Key::Back);
  // Kept apart from `toggle`: a lost focus may pause the level or break off a countdown, but must
  // not resume from the panel.
  const bool lost = input.GetKeyDown(sw::Key::FocusLost);
  switch (state) {
    case State::Running:
      if (toggle || lost) Pause();
      // Once the level is over the button would offer what it cannot do.
      if (const LevelManager* level = LevelManager::instance.Get(); level && level->Ended())
        if (sw::Button* button = pauseButton.Get()) button->GetEntity().SetActive(false);
      return;
    case State::Paused:
      if (toggle) Resume();
      return;
    case State::CountingDown: {
      // Tested before the touches, so a pausing key wins over a touch that begins in the same
      // frame.
      if (toggle || lost) return Pause();
      for (int i = 0; i < input.TouchCount(); ++i)
        if (input.GetTouch(i).phase == sw::TouchPhase::Began) return Run();
      // Real time, because the world's time is still paused during the count.
      countdownLeft -= Time().unscaledDeltaTime;
      if (countdownLeft <= 0) return Run();
      ShowCount();
      return;
    }
  }
}

void PauseMenu::OnDisable() {
  // A level left while paused (Restart, Quit, a scene change from elsewhere) leaves no pause
  // behind in the world, which outlives the level.
  if (state != State::Running) {
    GetWorld().Time().paused = false;
    sw::AudioMix::Of(GetWorld()).SetDuck(1);
    state = State::Running;
  }
}

void PauseMenu::Pause() {
  if (leaving) return;
  // From CountingDown, time and sound are already held, so only the panel has to come back.
  if (state == State::Running) {
    const LevelManager* level = LevelManager::instance.Get();
    if (level && level->Ended()) return;
    GetWorld().Time().paused = true;
    sw::AudioMix::Of(GetWorld()).SetDuck(duck);
    GetWorld().GetLog().Info("Paused");
  }
  state = State::Paused;
  Show(countdown, false);
  Show(panel, true);
}

void PauseMenu::Resume() {
  if (leaving || state != State::Paused) return;
  state = State::CountingDown;
  // With the defaults, 3 numbers of 0.6 seconds give 1.8 seconds.
  countdownLeft = static_cast<float>(countdownFrom) * countdownStep;
  Show(panel, false);
  Show(countdown, true);
  ShowCount();
}

void PauseMenu::ShowCount() {
  if (sw::TextLabel* label = countdownText.Get()) {
    // Rounding up keeps a number on screen for its whole step: 1.8 seconds left shows 3, 1.19
    // shows 2 and 0.6 shows 1. The small amount taken off stops a float error just above a whole
    // number from showing one too many, such as 4 at the start. Very near zero the result can be
    // 0, so the next line holds it at 1.
    const int shown = static_cast<int>(std::ceil(countdownLeft / countdownStep - 1e-4f));
    label->text = std::to_string(shown < 1 ? 1 : shown);
  }
}

void PauseMenu::Run() {
  state = State::Running;
  Show(countdown, false);
  Show(panel, false);
  GetWorld().Time().paused = false;
  sw::AudioMix::Of(GetWorld()).SetDuck(1);
  GetWorld().GetLog().Info("Resumed");
}

void PauseMenu::Restart() {
  // Without a level manager there is no name to load, and the panel stays as it is.
  if (const LevelManager* level = LevelManager::instance.Get())
    Leave(level->LevelName().c_str(), false);
}

void PauseMenu::Quit() {
  Leave(MenuStart::kMenu, true);
}

void PauseMenu::Leave(const char* scene, bool toLevelList) {
  if (leaving || state != State::Paused) return;
  // Looked up before `leaving` is set, so a missing loader does not leave the menu ignoring input.
  SceneLoader* loader = SceneLoader::instance.Get();
  if (!loader) throw sw::EngineError("no SceneLoader to leave the level with");
  leaving = true;
  // Time stays stopped while the next scene loads; the level's end puts it back.
  for (const sw::Ref<sw::Button>* b : {&resumeButton, &restartButton, &quitButton})
    if (sw::Button* button = b->Get()) button->interactable = false;
  // Set before the load begins, because the menu reads the request when it starts.
  if (toLevelList) MenuStart::RequestLevelList();
  loader->ChangeScene(scene);
}

}  // namespace starward
