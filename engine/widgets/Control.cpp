/*
 * Resolves a control's input state and tint on demand from its own flags and the widget groups on
 * its entity and ancestors.
 */
#include "engine/widgets/Control.h"

#include "engine/core/Entity.h"
#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetGroup.h"

namespace sw {

bool Control::IsInteractable() const {
  return interactable && IsActiveAndEnabled() && WidgetGroupState::At(GetEntity()).interactable;
}

Color Control::CurrentTint() const {
  // Tested first, so a control turned off while held shows `disabledTint`.
  if (!IsInteractable()) return disabledTint;
  return IsPressed() ? pressedTint : normalTint;
}

void Control::DeclareRequirements(std::vector<const ComponentType*>& r) {
  r.push_back(&TypeOf<Widget>());
}

}  // namespace sw
