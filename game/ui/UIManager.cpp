/*
 * Collects the screens below this entity, shows the first, and then runs each switch as a Hide and
 * a Show guarded by isChanging. The guard opens when a screen calls back through the handler
 * attached here.
 */
#include "game/ui/UIManager.h"

#include "engine/core/Entity.h"
#include "engine/core/World.h"

namespace starward {

void UIManager::OnStart() {
  std::vector<UIScreen*> found;
  GetEntity().GetComponentsInChildren(found, true);
  screenArray.assign(found.begin(), found.end());
  Init(0);
}

void UIManager::Init(int defaultUI) {
  for (size_t i = 0; i < screenArray.size(); ++i) {
    UIScreen& screen = *screenArray[i];
    bool isDefault = static_cast<int>(i) == defaultUI;
    screen.Init(isDefault);
    // An index outside the list hides all screens and leaves currentScreen as it was.
    if (isDefault) currentScreen = &screen;
  }
}

void UIManager::ChangeScreen(UIScreen* newScreen) {
  if (isChanging || !newScreen || newScreen == currentScreen.Get()) return;
  if (!newScreen->IsActiveAndEnabled()) {
    // Its fade could not run, so the guard would never open again.
    GetWorld().GetLog().Info("UIManager: screen '" + newScreen->GetEntity().Path() +
                             "' is inactive and cannot be shown");
    return;
  }
  // Set before Hide, which can end its fade and call DoneSwitching before it returns.
  isChanging = true;
  const DoneChangeHandler handler = Handler();
  // Removing first keeps one attachment per screen however often it is switched to.
  newScreen->RemoveDoneChange(handler);
  newScreen->AddDoneChange(handler);
  if (UIScreen* current = currentScreen.Get()) {
    previousScreen = current;
    current->Hide();
  }
  currentScreen = newScreen;
  newScreen->Show();
}

void UIManager::DoneSwitching() {
  isChanging = false;
}

DoneChangeHandler UIManager::Handler() {
  // Having no captures, the lambda converts to a plain function pointer, so a handler built later
  // equals the one attached earlier and can be removed.
  return {this, [](sw::Component& manager) { static_cast<UIManager&>(manager).DoneSwitching(); }};
}

}  // namespace starward
