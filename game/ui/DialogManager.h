#pragma once

// A modal panel with a message and either two answer buttons (a question) or
// one "Ok" button (a message). Each showing clears what code added to the
// buttons' click lists before adding its own listeners; bindings made in the
// scene stay. A click runs the given action, then hides the panel.

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace sw {
class Button;
class Entity;
class TextLabel;
}  // namespace sw

namespace starward {

class DialogManager : public sw::Component {
 public:
  using Action = std::function<void()>;

  /// The dialog manager of the current scene: the last one created.
  static sw::Ref<DialogManager> instance;

  // Scene data.
  sw::Ref<sw::Entity> panel;  // the dialog's root; active while a dialog shows
  sw::Ref<sw::TextLabel> dialogMessage;
  sw::Ref<sw::TextLabel> yesText;  // caption of the yes button
  sw::Ref<sw::TextLabel> noText;   // caption of the no button
  sw::Ref<sw::Button> yesButton;
  sw::Ref<sw::Button> noButton;

  void OnCreate() override;

  /// Asks a question. `yesAction` is required (an empty one is rejected before anything
  /// changes); `noAction` may be empty, and the no button then only hides the panel.
  void ShowDialog(std::string message, Action yesAction, Action noAction, std::string YesText,
                  std::string NoText);
  /// Shows a message with a single "Ok" button that hides the panel.
  void ShowMessage(std::string message);

 private:
  void DisablePanel();
  /// A listener that hides this manager's panel, and nothing once the manager is gone.
  Action DisablePanelListener();
};

}  // namespace starward
