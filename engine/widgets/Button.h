#pragma once

#include "engine/core/EventList.h"
#include "engine/widgets/Control.h"

namespace sw {

/// A control that runs its click list when a touch goes down on it and lifts
/// over it again, while it is interactable at both moments.
class Button : public Control {
 public:
  EventList onClick;

  /// A click as a person would make it, for scripts and tests: runs `onClick`
  /// and returns true when the button is interactable, else does nothing.
  bool Click();
};

}  // namespace sw
