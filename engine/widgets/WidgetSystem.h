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
//
// The walk lists the widgets that catch touches, with their screen rects, and
// files them in a grid of cells over their bounds; a hit test then looks only
// at the widgets filed in the point's cell, topmost first. Inside one
// pre-frame hook (an input source that hit-tests many points, this system's
// own update until its clicks run) no handler runs, so one list serves all
// its hit tests; any other hit test walks afresh.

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
  // A widget that catches touches, in drawing order.
  struct Catcher {
    Rect rect;  // screen pixels
    Widget* widget;
    const Entity* canvasEntity;
  };
  static constexpr int kGridSide = 16;

  void SortCanvases();
  template <class Visit>
  void Walk(Visit&& visit);
  template <class Visit>
  void WalkEntity(Entity& e, const Rect& parentRect, float scale, WidgetGroupState groups,
                  const Entity& canvasEntity, const Canvas* canvas, Visit& visit);
  void HitAll(int count);
  /// Lists the catchers and files them in the grid, unless the list is still good.
  void ListCatchers();
  void FileCatchers();
  int CellOf(Vec2 point) const;
  /// The topmost catcher at `point`, or null.
  const Catcher* TopCatcherAt(Vec2 point) const;
  Press* FindPress(int fingerId);
  void Release(Press& press);

  World* world_;
  std::vector<Canvas*> canvases_;  // enabled canvases, in the order they became active
  std::vector<Canvas*> sorted_;    // scratch: root canvases in drawing order
  std::array<Hit, kMaxTouches> hits_{};
  std::array<Press, kMaxTouches> presses_{};
  int pressCount_ = 0;
  std::vector<Catcher> catchers_;
  // The grid: cell c holds cellItems_[cellStart_[c] .. cellStart_[c + 1]), ascending.
  std::array<uint32_t, kGridSide * kGridSide + 1> cellStart_{};
  std::vector<uint32_t> cellItems_;
  Vec2 gridMin_, cellSize_{1, 1};
  // The list serves the pre-frame hook call that made it, until a click.
  bool catchersCurrent_ = false;
  uint64_t catchersListedAt_ = 0;
};

}  // namespace sw
