#pragma once

#include "engine/core/EventList.h"
#include "engine/widgets/Control.h"

namespace sw {

/// A control that runs its click list when a touch goes down on it and lifts
/// over it again, while it is interactable at both moments. The same tap on a
/// locked button (below) runs its locked list instead, so that it can say why
/// it takes no click.
class Button : public Control {
 public:
  EventList onClick;
  /// Run by a tap while the button is locked.
  EventList onLockedClick;

  /// Whether it is locked: active and enabled, with no widget group turning input off, but its
  /// own `interactable` flag off.
  bool IsLocked() const;
  /// A click as a person would make it, for scripts and tests: runs `onClick`
  /// and returns true when the button is interactable; runs `onLockedClick` and
  /// returns false when it is locked; else does nothing.
  bool Click();
};

}  // namespace sw
