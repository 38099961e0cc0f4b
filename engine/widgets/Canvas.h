#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vec2.h"
#include "engine/widgets/Rect.h"
#include "engine/widgets/WidgetCategories.h"

namespace sw {

/// The root of a widget layout. Widgets below it are laid out in canvas units
/// on a surface of about `referenceResolution`, scaled to the screen so that
/// a layout looks the same at any size. A canvas below another canvas adds
/// nothing: its entity is laid out as part of the outer one.
class Canvas : public Component {
 public:
  static constexpr uint32_t kComponentCategories = kCanvasCategory;
  /// The screen size, in pixels, that the layout was designed for.
  Vec2 referenceResolution{540, 960};
  /// How the scale follows the screen: 0 by width, 1 by height, between them a
  /// geometric blend of the two ratios.
  float matchHeight = 0.5f;
  /// Instead of `matchHeight`: the smaller of the two ratios, so the whole
  /// reference rect always fits on the screen and the canvas grows along the
  /// other side. A layout designed at the reference size then never runs off
  /// a taller phone's sides or a landscape screen's top and bottom, and text
  /// keeps the size it has at the reference width (2/3 of it at 360 pixels
  /// wide for a 540 reference).
  bool expand = false;
  /// Canvases draw in ascending order (ties: the order they became active);
  /// the last drawn is on top for touches.
  int sortOrder = 0;

  /// Screen pixels per canvas unit.
  float ScaleFactor() const;
  /// The whole screen in canvas units, from (0, 0).
  Rect FullRect() const;
  /// Whether no canvas lies above this one.
  bool IsRoot() const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace sw
