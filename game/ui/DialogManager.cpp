/*
 * Runs one shared panel as either a yes/no question or a notice with a single button. Each call
 * overwrites the texts and listeners of the one before, so nothing is queued, and every button
 * ends by hiding the panel.
 */
#include "game/ui/DialogManager.h"

#include <stdexcept>

#include "engine/core/Entity.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/TextLabel.h"

namespace starward {

sw::Ref<DialogManager> DialogManager::instance;

void DialogManager::OnCreate() {
  instance = this;
  DisablePanel();
}

void DialogManager::ShowDialog(std::string message, Action yesAction, Action noAction,
                               std::string YesText, std::string NoText) {
  // Checked before any widget is touched, so a refused call leaves the current dialog intact.
  if (!yesAction) throw std::invalid_argument("ShowDialog needs a yes action");
  // An earlier ShowMessage may have hidden this button.
  noButton->GetEntity().SetActive(true);
  dialogMessage->text = std::move(message);
  yesText->text = std::move(YesText);
  noText->text = std::move(NoText);
  // Otherwise a tap would also run the previous dialog's actions.
  yesButton->onClick.RemoveAllListeners();
  noButton->onClick.RemoveAllListeners();
  // Without a no action, the button just closes the panel.
  if (noAction) noButton->onClick.AddListener(std::move(noAction));
  noButton->onClick.AddListener(DisablePanelListener());
  yesButton->onClick.AddListener(std::move(yesAction));
  yesButton->onClick.AddListener(DisablePanelListener());
  panel->SetActive(true);
}

void DialogManager::ShowMessage(std::string message) {
  noButton->GetEntity().SetActive(false);
  dialogMessage->text = std::move(message);
  yesText->text = "Ok";
  yesButton->onClick.RemoveAllListeners();
  yesButton->onClick.AddListener(DisablePanelListener());
  panel->SetActive(true);
}

void DialogManager::DisablePanel() {
  panel->SetActive(false);
}

DialogManager::Action DialogManager::DisablePanelListener() {
  // Holds a Ref rather than `this`, so a click after the manager is gone does nothing.
  return [self = sw::Ref<DialogManager>(this)] {
    if (DialogManager* manager = self.Get()) manager->DisablePanel();
  };
}

}  // namespace starward
