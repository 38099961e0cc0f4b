#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/widgets/WidgetCategories.h"

namespace sw {

class WidgetSystem;

/// Base of widgets that take input (buttons, sliders). A touch that lands on
/// its entity, or on a graphic below it with no nearer control, goes to it.
/// It catches touches over its widget rect even without a graphic.
class Control : public Component {
 public:
  static constexpr uint32_t kComponentCategories = kControlCategory;
  /// Whether it accepts input; a non-interactable control still catches touches.
  bool interactable = true;
  /// Looks: tints multiplying the colour of the graphics on the control's own
  /// entity while it is idle, held down, or not interactable.
  Color normalTint = Color::White();
  Color pressedTint{0.72f, 0.72f, 0.72f, 1};
  Color disabledTint{0.6f, 0.6f, 0.6f, 0.5f};

  /// `interactable`, active and enabled, and no widget group above turning input off.
  bool IsInteractable() const;
  /// Whether a touch that went down on it is still held.
  bool IsPressed() const { return pressCount_ > 0; }
  /// The tint for its current state: disabled, else pressed, else normal.
  Color CurrentTint() const;

  static void DeclareRequirements(std::vector<const ComponentType*>& r);

 protected:
  Control() = default;

 private:
  friend class WidgetSystem;
  int pressCount_ = 0;
};

}  // namespace sw
