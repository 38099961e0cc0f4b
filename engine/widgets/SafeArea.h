#pragma once

#include "engine/core/Component.h"
#include "engine/widgets/WidgetCategories.h"

namespace sw {

/// Keeps its widget's rect, and so everything laid out in it, inside the
/// part of the screen a player can see and reach: each edge of the rect is
/// pulled in to at least `margin` canvas units from the screen's edge, plus
/// the device's own insets (`Screen::SafeInsets`: notches, rounded corners, a
/// home bar). Put it on a widget stretched over the canvas and anchor the HUD
/// to that widget's edges: it then sits just inside the edges of any phone,
/// tall or wide, portrait or landscape. With `keepSize` it can sit on a HUD
/// widget itself.
class SafeArea : public Component {
 public:
  static constexpr uint32_t kComponentCategories = kSafeAreaCategory;
  /// Canvas units kept clear along every edge, besides the device's insets.
  float margin = 12;
  /// Moves the rect inside instead, at its own size, along each axis it fits along (a label or
  /// a row of buttons by an edge keeps its looks and its touch area under a notch); along an
  /// axis it is too large for, its edges are pulled in as without it.
  bool keepSize = false;
};

}  // namespace sw
