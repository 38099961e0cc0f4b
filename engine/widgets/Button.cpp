/*
 * Decides whether a click runs the click list, the locked list or neither.
 */
#include "engine/widgets/Button.h"

#include "engine/core/Entity.h"
#include "engine/widgets/WidgetGroup.h"

namespace sw {

bool Button::IsLocked() const {
  return !interactable && IsActiveAndEnabled() && WidgetGroupState::At(GetEntity()).interactable;
}

bool Button::Click() {
  // Tested first: a locked button also fails IsInteractable, so the later check would return
  // before onLockedClick ran.
  if (IsLocked()) {
    onLockedClick.Invoke();
    return false;
  }
  if (!IsInteractable()) return false;
  onClick.Invoke();
  return true;
}

}  // namespace sw
