#pragma once

#include "engine/core/Component.h"
#include "engine/widgets/WidgetCategories.h"

namespace sw {

class Entity;

/// Settings for its entity's widgets and everything below it. Nested groups
/// combine: opacities multiply, and any group that turns input or touch
/// catching off turns it off for all below. A disabled group has no effect.
class WidgetGroup : public Component {
 public:
  static constexpr uint32_t kComponentCategories = kWidgetGroupCategory;
  /// Opacity, 0 (invisible) to 1, multiplying every colour's alpha below.
  float alpha = 1;
  /// Whether buttons and sliders below accept input.
  bool interactable = true;
  /// Whether widgets below catch touches; when off, touches go to what lies beneath.
  bool blocksRaycasts = true;
};

/// The combined effect of the groups on an entity and its ancestors.
struct WidgetGroupState {
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;

  /// Adds the enabled groups on `e` itself.
  void Apply(const Entity& e);
  /// The state on `e`: its own groups and all its ancestors'.
  static WidgetGroupState At(const Entity& e);
};

}  // namespace sw
