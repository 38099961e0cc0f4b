#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/widgets/WidgetCategories.h"

namespace sw {

class Widget;

/// Base of what a widget draws (images, text). It fills its entity's widget
/// rect, and catches touches there unless told not to.
class Graphic : public Component {
 public:
  static constexpr uint32_t kComponentCategories = kGraphicCategory;
  Color color = Color::White();
  /// Whether touches that land on it stop here (and count as over the UI).
  bool catchesTouches = true;

  /// `color` with its alpha multiplied by the widget groups above.
  Color EffectiveColor() const;

  static void DeclareRequirements(std::vector<const ComponentType*>& r);

 protected:
  Graphic() = default;
};

}  // namespace sw
