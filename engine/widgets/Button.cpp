/*
 * Fires `onClick` only once the control's interactability check has passed.
 */
#include "engine/widgets/Button.h"

namespace sw {

bool Button::Click() {
  if (!IsInteractable()) return false;
  onClick.Invoke();
  return true;
}

}  // namespace sw
