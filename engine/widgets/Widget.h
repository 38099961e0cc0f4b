#pragma once

// Rect layout of one widget, relative to its parent's rect: the nearest
// ancestor with a widget, or the canvas. In canvas units:
//   anchor span = parent.min + anchor{Min,Max} * parent size
//   size        = (anchorMax point - anchorMin point) + `size`
//   the pivot point (pivot within the rect) sits at the anchors' own pivot
//   point plus `anchoredPosition`.
// With both anchors equal, `size` is the rect's size and `anchoredPosition`
// its offset from the anchor; with anchors apart, the rect stretches with its
// parent and `size` is what it adds to the span. The entity's transform takes
// no part in the layout. A SafeArea on the entity then pulls the rect's edges
// inside the screen's safe area (SafeArea.h). While the canvas is wider than
// tall, a LandscapeRect on the entity gives the five values in their place.

#include "engine/core/Component.h"
#include "engine/math/Vec2.h"
#include "engine/widgets/Rect.h"
#include "engine/widgets/WidgetCategories.h"

namespace sw {

class Canvas;
class Entity;

class Widget : public Component {
 public:
  static constexpr uint32_t kComponentCategories = kWidgetCategory;
  /// Normalized points of the parent rect (0 to 1) the corners are tied to.
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  /// Normalized point of this rect that `anchoredPosition` places.
  Vec2 pivot{0.5f, 0.5f};
  /// Canvas units from the anchors' pivot point to this rect's pivot.
  Vec2 anchoredPosition{0, 0};
  /// Canvas units added to the anchor span (the whole size when anchors coincide).
  Vec2 size{100, 100};

  /// Stretches over the whole parent rect.
  void StretchToParent() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    size = {0, 0};
  }

  /// This rect laid out in `parent`, in the same units, from the widget's own values.
  Rect LayoutIn(const Rect& parent) const;
  /// The same from the values that hold on `canvas` now: a LandscapeRect's while the canvas
  /// is wider than tall, else the widget's own.
  Rect PlacedIn(const Rect& parent, const Canvas* canvas) const;
  /// `LayoutIn` in `canvas` units, pulled inside the screen's safe area when the entity has a
  /// SafeArea: the rect that is drawn and touched.
  Rect LayoutInSafe(const Rect& parent, const Canvas* canvas) const {
    return KeptSafe(PlacedIn(parent, canvas), canvas);
  }
  /// The outermost canvas above (or on) this entity, or null.
  Canvas* GetCanvas() const;
  /// The rect in canvas units; outside any canvas, in pixels against the screen.
  Rect CanvasRect() const;
  /// The rect in screen pixels from the lower-left corner.
  Rect ScreenRect() const;

 private:
  Rect RectIn(const Canvas* canvas) const;
  Rect UnclampedRectIn(const Canvas* canvas) const;
  /// `r` pulled inside the screen's safe area when the entity has a SafeArea.
  Rect KeptSafe(Rect r, const Canvas* canvas) const;
};

}  // namespace sw
