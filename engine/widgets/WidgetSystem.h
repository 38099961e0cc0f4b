#pragma once

// Hit testing and drawing order of the world's widgets. Root canvases are
// walked in `sortOrder`, each depth-first in hierarchy order (parent before
// children, siblings in order): that is the drawing order, and a touch goes
// to the last widget in it whose rect contains the touch, so what is drawn on
// top catches first. A widget catches touches when it carries an enabled
// control, or an enabled graphic that catches touches, and no widget group
// above turns touch catching off. Each frame, after the input source:
//   - the pointer with finger id 0 is over the UI when something catches it;
//   - a touch going down presses the control nearest above what it hit (if
//     that control is interactable, or a locked button);
//   - a pressed slider follows its touch until the touch lifts;
//   - a touch lifting over the button it pressed clicks it, if still interactable;
//     a locked button is pressed and tapped the same way (Button::onLockedClick).
// One walk serves all touches, and the effects run after the walk, so click
// handlers may change the layout freely.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vec2.h"
#include "engine/widgets/Rect.h"
#include "engine/widgets/WidgetGroup.h"

namespace sw {

class Canvas;
class Control;
class Entity;
class Graphic;
class Widget;
class World;

/// A graphic to draw, for renderers.
struct WidgetDrawItem {
  const Widget* widget;
  const Graphic* graphic;
  Rect screenRect;   // pixels from the lower-left corner
  float groupAlpha;  // product of the group opacities above; multiplies the graphic's alpha
};

class WidgetSystem {
 public:
  /// Runs after the input source among the pre-frame hooks.
  static constexpr int kPreFrameOrder = 100;
  /// Touches beyond this many at once are ignored by the widgets.
  static constexpr int kMaxTouches = 10;

  /// The world's widget system, installed (with its pre-frame hook) on first use.
  static WidgetSystem& Of(World& world);
  explicit WidgetSystem(World& world) : world_(&world) {}

  /// Hit-tests the current touches and delivers presses, drags and clicks.
  void Update();
  /// The topmost widget catching touches at a screen point, or null.
  Widget* HitTest(Vec2 screenPoint);
  /// Calls `visit` for every enabled graphic on an active widget, in drawing order.
  void VisitDrawOrder(const std::function<void(const WidgetDrawItem&)>& visit);

  void Register(Canvas& canvas);
  void Unregister(Canvas& canvas);

 private:
  struct Press {
    int fingerId = 0;
    Ref<Control> control;
  };
  struct Hit {
    Vec2 point;
    Widget* widget = nullptr;
    const Entity* canvasEntity = nullptr;
  };

  void SortCanvases();
  template <class Visit>
  void Walk(Visit&& visit);
  template <class Visit>
  void WalkEntity(Entity& e, const Rect& parentRect, float scale, WidgetGroupState groups,
                  const Entity& canvasEntity, Visit& visit);
  void HitAll(int count);
  Press* FindPress(int fingerId);
  void Release(Press& press);

  World* world_;
  std::vector<Canvas*> canvases_;  // enabled canvases, in the order they became active
  std::vector<Canvas*> sorted_;    // scratch: root canvases in drawing order
  std::array<Hit, kMaxTouches> hits_{};
  std::array<Press, kMaxTouches> presses_{};
  int pressCount_ = 0;
};

}  // namespace sw
