/*
 * Finds where a widget lies by climbing the entity tree: its rect is placed in that of the nearest
 * ancestor with a widget, found the same way, until the canvas or the screen ends the climb. The
 * safe-area pull applies at each level, so children are laid out in their parent's already
 * adjusted rect. No result is stored, so a query repeats the climb and sees current values.
 */
#include "engine/widgets/Widget.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/render/Screen.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/LandscapeRect.h"
#include "engine/widgets/SafeArea.h"

namespace sw {

namespace {

// With a parent 400 wide from 0, anchors 0 and 1, pivot 0.5, no offset and size -20: span is 400,
// full 380, the pivot point 200, and the rect runs from 10 to 390.
Rect Place(const Rect& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPosition,
           Vec2 size) {
  const Vec2 parentSize = parent.Size();
  const Vec2 low = parent.min + Scale(anchorMin, parentSize);
  const Vec2 high = parent.min + Scale(anchorMax, parentSize);
  const Vec2 span = high - low;
  const Vec2 full = span + size;
  const Vec2 pivotPoint = low + Scale(span, pivot) + anchoredPosition;
  const Vec2 min = pivotPoint - Scale(full, pivot);
  return {min, min + full};
}

}  // namespace

Rect Widget::LayoutIn(const Rect& parent) const {
  return Place(parent, anchorMin, anchorMax, pivot, anchoredPosition, size);
}

Rect Widget::PlacedIn(const Rect& parent, const Canvas* canvas) const {
  const auto* wide = FirstOfCategory<LandscapeRect>(GetEntity());
  if (!wide || !wide->Enabled()) return LayoutIn(parent);
  Vec2 surface;
  if (canvas) {
    surface = canvas->FullRect().Size();
  } else {
    const Screen& screen = Screen::Of(GetWorld());
    surface = {static_cast<float>(screen.Width()), static_cast<float>(screen.Height())};
  }
  // A square surface counts as portrait.
  if (surface.x <= surface.y) return LayoutIn(parent);
  return Place(parent, wide->anchorMin, wide->anchorMax, wide->pivot, wide->anchoredPosition,
               wide->size);
}

Canvas* Widget::GetCanvas() const {
  Canvas* outer = nullptr;
  // Each canvas met overwrites the last, so a nested canvas gives way to the outermost.
  for (const Entity* e = &GetEntity(); e; e = e->Parent())
    if (auto* c = FirstOfCategory<Canvas>(*e)) outer = c;
  return outer;
}

Rect Widget::RectIn(const Canvas* canvas) const {
  const Entity& e = GetEntity();
  // A canvas's own entity takes the full rect before any SafeArea is looked at, as WalkEntity does
  // for the root.
  if (canvas && &canvas->GetEntity() == &e) return canvas->FullRect();
  return KeptSafe(UnclampedRectIn(canvas), canvas);
}

Rect Widget::UnclampedRectIn(const Canvas* canvas) const {
  for (const Entity* p = GetEntity().Parent(); p; p = p->Parent()) {
    if (canvas && &canvas->GetEntity() == p) return PlacedIn(canvas->FullRect(), canvas);
    if (auto* w = FirstOfCategory<Widget>(*p)) return PlacedIn(w->RectIn(canvas), canvas);
  }
  const Screen& screen = Screen::Of(GetWorld());
  return PlacedIn(
      {{0, 0}, {static_cast<float>(screen.Width()), static_cast<float>(screen.Height())}}, canvas);
}

Rect Widget::KeptSafe(Rect r, const Canvas* canvas) const {
  const auto* safe = FirstOfCategory<SafeArea>(GetEntity());
  if (!safe) return r;
  const Screen& screen = Screen::Of(GetWorld());
  // Canvas units per pixel: at scale factor 2, a 60 pixel inset becomes 30 units.
  const float perPixel = canvas ? 1.0f / canvas->ScaleFactor() : 1.0f;
  const Screen::Insets& in = screen.SafeInsets();
  const float margin = std::max(0.0f, safe->margin);
  const Vec2 low{margin + in.left * perPixel, margin + in.bottom * perPixel};
  const Vec2 high{static_cast<float>(screen.Width()) * perPixel - margin - in.right * perPixel,
                  static_cast<float>(screen.Height()) * perPixel - margin - in.top * perPixel};
  const bool keepSize = safe->keepSize;
  auto fit = [keepSize](float& lo, float& hi, float safeLo, float safeHi) {
    if (keepSize && hi - lo <= safeHi - safeLo) {
      // With safeLo 12, an edge pair -5 and 95 shifts by 17 to 12 and 112.
      const float shift = lo < safeLo ? safeLo - lo : hi > safeHi ? safeHi - hi : 0.0f;
      lo += shift;
      hi += shift;
      return;
    }
    lo = std::max(lo, safeLo);
    // Never below `lo`: a rect wholly outside the safe range collapses to zero size there instead
    // of turning inside out.
    hi = std::max(lo, std::min(hi, safeHi));
  };
  fit(r.min.x, r.max.x, low.x, high.x);
  fit(r.min.y, r.max.y, low.y, high.y);
  return r;
}

Rect Widget::CanvasRect() const {
  return RectIn(GetCanvas());
}

Rect Widget::ScreenRect() const {
  const Canvas* canvas = GetCanvas();
  const Rect r = RectIn(canvas);
  return canvas ? r.Scaled(canvas->ScaleFactor()) : r;
}

}  // namespace sw
