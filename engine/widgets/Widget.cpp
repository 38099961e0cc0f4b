#include "engine/widgets/Widget.h"

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/render/Screen.h"
#include "engine/widgets/Canvas.h"

namespace sw {

Rect Widget::LayoutIn(const Rect& parent) const {
  const Vec2 parentSize = parent.Size();
  const Vec2 low = parent.min + Scale(anchorMin, parentSize);
  const Vec2 high = parent.min + Scale(anchorMax, parentSize);
  const Vec2 span = high - low;
  const Vec2 full = span + size;
  const Vec2 pivotPoint = low + Scale(span, pivot) + anchoredPosition;
  const Vec2 min = pivotPoint - Scale(full, pivot);
  return {min, min + full};
}

Canvas* Widget::GetCanvas() const {
  Canvas* outer = nullptr;
  for (const Entity* e = &GetEntity(); e; e = e->Parent())
    if (auto* c = e->GetComponent<Canvas>()) outer = c;
  return outer;
}

Rect Widget::RectIn(const Canvas* canvas) const {
  const Entity& e = GetEntity();
  if (canvas && &canvas->GetEntity() == &e) return canvas->FullRect();
  for (const Entity* p = e.Parent(); p; p = p->Parent()) {
    if (canvas && &canvas->GetEntity() == p) return LayoutIn(canvas->FullRect());
    if (auto* w = p->GetComponent<Widget>()) return LayoutIn(w->RectIn(canvas));
  }
  const Screen& screen = Screen::Of(GetWorld());
  return LayoutIn(
      {{0, 0}, {static_cast<float>(screen.Width()), static_cast<float>(screen.Height())}});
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
