#pragma once

#include <vector>

#include "engine/core/Component.h"

namespace sw {

class WidgetSystem;

/// Base of widgets that take input (buttons, sliders). A touch that lands on
/// its entity, or on a graphic below it with no nearer control, goes to it.
/// It catches touches over its widget rect even without a graphic.
class Control : public Component {
 public:
  /// Whether it accepts input; a non-interactable control still catches touches.
  bool interactable = true;

  /// `interactable`, active and enabled, and no widget group above turning input off.
  bool IsInteractable() const;
  /// Whether a touch that went down on it is still held.
  bool IsPressed() const { return pressCount_ > 0; }

  static void DeclareRequirements(std::vector<const ComponentType*>& r);

 protected:
  Control() = default;

 private:
  friend class WidgetSystem;
  int pressCount_ = 0;
};

}  // namespace sw
