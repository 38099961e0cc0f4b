/*
 * Flattens the root canvases into one ordered walk over their active widgets, which serves both
 * renderers and touch handling. For touches, the walk fills a list of catchers and files it in a
 * grid, which must be done before any point is looked up. Update runs from a pre-frame hook in
 * fixed stages: drop stale presses, resolve every touch to a hit, then run the effects. Hits are
 * rewritten for each update, while presses last from frame to frame until their finger lifts or
 * vanishes.
 */
#include "engine/widgets/WidgetSystem.h"

#include <algorithm>
#include <memory>

#include "engine/core/Entity.h"
#include "engine/core/Services.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/Control.h"
#include "engine/widgets/Graphic.h"
#include "engine/widgets/Slider.h"
#include "engine/widgets/Widget.h"

namespace sw {
namespace {

// Marker kept among the world's services: its presence means the pre-frame hook is already added,
// so Update is not hooked twice.
struct WidgetHookAdded {};

// One enabled control is enough, whatever the graphics beside it say; a graphic with
// `catchesTouches` off merely adds nothing.
bool CatchesTouches(const Entity& e) {
  for (size_t i = 0, n = e.ComponentCount(); i < n; ++i) {
    const Component& c = e.ComponentAt(i);
    if (!c.Enabled()) continue;
    if (IsOfCategory<Control>(c)) return true;
    if (IsOfCategory<Graphic>(c) && static_cast<const Graphic&>(c).catchesTouches) return true;
  }
  return false;
}

// The nearest enabled control at or above `e`, not looking past the canvas.
Control* ControlAbove(const Entity& e, const Entity& canvasEntity) {
  for (const Entity* p = &e; p; p = p->Parent()) {
    for (size_t i = 0, n = p->ComponentCount(); i < n; ++i)
      if (Component& c = p->ComponentAt(i); IsOfCategory<Control>(c) && c.IsActiveAndEnabled())
        return static_cast<Control*>(&c);
    // Checked after the components, so a control on the canvas entity itself is still found.
    if (p == &canvasEntity) break;
  }
  return nullptr;
}

}  // namespace

WidgetSystem& WidgetSystem::Of(World& world) {
  Services& services = world.GetServices();
  if (!services.Find<WidgetHookAdded>()) {
    services.Set(std::make_shared<WidgetHookAdded>());
    world.AddPreFrameHook(kPreFrameOrder, [&world] {
      // Looks the system up on each call instead of capturing it, so the hook holds no pointer
      // that could outlive the service.
      if (WidgetSystem* s = world.GetServices().Find<WidgetSystem>()) s->Update();
    });
  }
  if (WidgetSystem* system = services.Find<WidgetSystem>()) return *system;
  auto system = std::make_shared<WidgetSystem>(world);
  services.Set(system);
  return *system;
}

void WidgetSystem::Register(Canvas& canvas) {
  if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end())
    canvases_.push_back(&canvas);
}

void WidgetSystem::Unregister(Canvas& canvas) {
  canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), &canvas), canvases_.end());
}

void WidgetSystem::SortCanvases() {
  // Insertion sort: stable, in place, and the list is a handful long.
  sorted_.clear();
  for (Canvas* c : canvases_) {
    if (!c->IsActiveAndEnabled() || !c->IsRoot()) continue;
    sorted_.push_back(c);
    // The strict comparison keeps canvases of equal order as registered: orders 0, 5, 0 end as
    // first 0, second 0, then 5.
    for (size_t i = sorted_.size() - 1; i > 0 && sorted_[i - 1]->sortOrder > c->sortOrder; --i)
      std::swap(sorted_[i - 1], sorted_[i]);
  }
}

template <class Visit>
void WidgetSystem::Walk(Visit&& visit) {
  SortCanvases();
  for (Canvas* canvas : sorted_) {
    Entity& root = canvas->GetEntity();
    WidgetGroupState above;
    // Starts at the parent because WalkEntity applies the root's own groups; starting at the root
    // would count them twice, turning an alpha of 0.5 into 0.25.
    for (const Entity* p = root.Parent(); p; p = p->Parent()) above.Apply(*p);
    WalkEntity(root, canvas->FullRect(), canvas->ScaleFactor(), above, root, canvas, visit);
  }
}

// `groups` comes by value, so what an entity's groups change reaches its descendants but not its
// siblings. An inactive entity ends the walk for its whole subtree.
template <class Visit>
void WidgetSystem::WalkEntity(Entity& e, const Rect& parentRect, float scale,
                              WidgetGroupState groups, const Entity& canvasEntity,
                              const Canvas* canvas, Visit& visit) {
  if (!e.ActiveInHierarchy()) return;
  groups.Apply(e);
  // An entity without a widget hands its parent's rect on unchanged, matching the nearest-ancestor
  // rule in Widget::UnclampedRectIn.
  Rect rect = parentRect;
  if (Widget* w = FirstOfCategory<Widget>(e)) {
    if (&e != &canvasEntity) rect = w->LayoutInSafe(parentRect, canvas);
    visit(e, *w, rect.Scaled(scale), groups, canvasEntity);
  }
  for (size_t i = 0, n = e.ChildCount(); i < n; ++i)
    WalkEntity(*e.Child(i), rect, scale, groups, canvasEntity, canvas, visit);
}

void WidgetSystem::ListCatchers() {
  // Reuse needs all three: the list not dropped by Update, a hook running now, and the same hook
  // call that made the list. Outside the hooks, every call walks again.
  if (catchersCurrent_ && world_->InPreFrameHooks() &&
      world_->PreFrameHookCall() == catchersListedAt_)
    return;
  catchers_.clear();
  Walk([&](Entity& e, Widget& w, const Rect& screenRect, const WidgetGroupState& groups,
           const Entity& canvasEntity) {
    if (!groups.blocksRaycasts || !CatchesTouches(e)) return;
    catchers_.push_back({screenRect, &w, &canvasEntity});
  });
  FileCatchers();
  catchersCurrent_ = true;
  catchersListedAt_ = world_->PreFrameHookCall();
}

// Cells are numbered row by row, so column 5 of row 2 is 2 * 16 + 5 = 37. Positions off the grid
// land in the nearest edge cell.
int WidgetSystem::CellOf(Vec2 point) const {
  auto axis = [](float v, float min, float size) {
    const float at = (v - min) / size;
    // Clamped before the conversion, which a point far outside (or NaN) would overflow.
    if (!(at >= 1.0f)) return 0;
    return at >= static_cast<float>(kGridSide - 1) ? kGridSide - 1 : static_cast<int>(at);
  };
  return axis(point.y, gridMin_.y, cellSize_.y) * kGridSide +
         axis(point.x, gridMin_.x, cellSize_.x);
}

void WidgetSystem::FileCatchers() {
  // The grid spans the catchers' bounds; a point outside them hits nothing, and a point in a
  // rect always falls in one of the cells the rect was filed in (both clamp alike).
  Vec2 low{0, 0}, high{0, 0};
  bool any = false;
  for (const Catcher& c : catchers_) {
    // Negated as a whole so that a rect with a NaN coordinate is skipped along with the empty ones
    // and cannot spoil the bounds.
    if (!(c.rect.min.x < c.rect.max.x && c.rect.min.y < c.rect.max.y)) continue;
    low = any ? Vec2{std::min(low.x, c.rect.min.x), std::min(low.y, c.rect.min.y)} : c.rect.min;
    high = any ? Vec2{std::max(high.x, c.rect.max.x), std::max(high.y, c.rect.max.y)} : c.rect.max;
    any = true;
  }
  gridMin_ = low;
  // The floor keeps CellOf from dividing by zero when no rect was counted and the bounds have no
  // extent.
  cellSize_ = {std::max((high.x - low.x) / kGridSide, 1e-3f),
               std::max((high.y - low.y) / kGridSide, 1e-3f)};
  auto cells = [&](const Rect& r, auto&& each) {
    if (!(r.min.x < r.max.x && r.min.y < r.max.y)) return;  // empty rects catch nothing
    // A rect is filed in every cell from its lower-left corner's to its upper-right corner's, so a
    // large one appears in many lists.
    const int first = CellOf(r.min), last = CellOf(r.max);
    for (int y = first / kGridSide; y <= last / kGridSide; ++y)
      for (int x = first % kGridSide; x <= last % kGridSide; ++x) each(y * kGridSide + x);
  };
  cellStart_.fill(0);
  // Counts go one slot ahead so that the running sum below turns them into start offsets: 2, 0 and
  // 3 items in the first three cells give starts 0, 2, 2 and end 5.
  for (const Catcher& c : catchers_) cells(c.rect, [&](int cell) { ++cellStart_[cell + 1]; });
  for (size_t i = 1; i < cellStart_.size(); ++i) cellStart_[i] += cellStart_[i - 1];
  cellItems_.resize(cellStart_.back());
  // Filled in drawing order, so each cell's list ascends; `fill` is where each cell's next goes.
  std::array<uint32_t, kGridSide * kGridSide> fill{};
  std::copy(cellStart_.begin(), cellStart_.end() - 1, fill.begin());
  for (uint32_t i = 0; i < catchers_.size(); ++i)
    cells(catchers_[i].rect, [&](int cell) { cellItems_[fill[cell]++] = i; });
}

const WidgetSystem::Catcher* WidgetSystem::TopCatcherAt(Vec2 point) const {
  if (catchers_.empty()) return nullptr;
  const int cell = CellOf(point);
  // Goes backwards because later entries are drawn on top, so the first rect containing the point
  // is the topmost. The exact test is still needed: sharing a cell does not mean containing the
  // point.
  for (uint32_t k = cellStart_[cell + 1]; k > cellStart_[cell]; --k) {
    const Catcher& c = catchers_[cellItems_[k - 1]];
    if (c.rect.Contains(point)) return &c;
  }
  return nullptr;
}

// Expects the caller to have set each `point`. The old targets are cleared first, so a touch that
// hits nothing does not keep the previous occupant's widget.
void WidgetSystem::HitAll(int count) {
  for (int i = 0; i < count; ++i) {
    hits_[static_cast<size_t>(i)].widget = nullptr;
    hits_[static_cast<size_t>(i)].canvasEntity = nullptr;
  }
  if (count == 0) return;
  ListCatchers();
  for (int i = 0; i < count; ++i) {
    Hit& h = hits_[static_cast<size_t>(i)];
    if (const Catcher* c = TopCatcherAt(h.point)) {
      h.widget = c->widget;
      h.canvasEntity = c->canvasEntity;
    }
  }
}

Widget* WidgetSystem::HitTest(Vec2 screenPoint) {
  ListCatchers();
  const Catcher* c = TopCatcherAt(screenPoint);
  return c ? c->widget : nullptr;
}

void WidgetSystem::VisitDrawOrder(const std::function<void(const WidgetDrawItem&)>& visit) {
  Walk([&](Entity& e, Widget& w, const Rect& screenRect, const WidgetGroupState& groups,
           const Entity&) {
    // Several graphics on one entity become separate items in component order, all with the same
    // rect and group alpha.
    for (size_t i = 0, n = e.ComponentCount(); i < n; ++i)
      if (const Component& c = e.ComponentAt(i); IsOfCategory<Graphic>(c) && c.Enabled())
        visit({&w, static_cast<const Graphic*>(&c), screenRect, groups.alpha});
  });
}

WidgetSystem::Press* WidgetSystem::FindPress(int fingerId) {
  for (int i = 0; i < pressCount_; ++i)
    if (presses_[static_cast<size_t>(i)].fingerId == fingerId)
      return &presses_[static_cast<size_t>(i)];
  return nullptr;
}

// Fills the gap with the last press, so order is not kept and `press` afterwards names another
// entry or a blank one. The control may be gone by now, in which case there is no count to lower.
void WidgetSystem::Release(Press& press) {
  if (Control* c = press.control.Get()) --c->pressCount_;
  press = presses_[static_cast<size_t>(--pressCount_)];
  presses_[static_cast<size_t>(pressCount_)] = Press{};
}

void WidgetSystem::Update() {
  InputState& input = world_->Input();
  const int count = std::min(input.TouchCount(), kMaxTouches);

  // A press whose finger vanished without lifting (a source reset) is dropped.
  for (int i = 0; i < pressCount_;) {
    bool present = false;
    for (int t = 0; t < count; ++t)
      present = present || input.GetTouch(t).fingerId == presses_[static_cast<size_t>(i)].fingerId;
    // The index stays put after a release, since the last press has moved into this slot and needs
    // checking too.
    if (present)
      ++i;
    else
      Release(presses_[static_cast<size_t>(i)]);
  }

  for (int i = 0; i < count; ++i) {
    const Touch& t = input.GetTouch(i);
    hits_[static_cast<size_t>(i)].point = {t.x, t.y};
  }
  HitAll(count);

  // Stays false when finger 0 is not among the touches.
  bool overUi = false;
  for (int i = 0; i < count; ++i)
    if (input.GetTouch(i).fingerId == 0) overUi = hits_[static_cast<size_t>(i)].widget != nullptr;
  input.SetPointerOverUi(overUi);

  // Effects, in touch order; targets are held by checked references because a
  // handler run by an earlier touch may end what a later one hit. A click may change the
  // layout, so the list of catchers is not trusted after them.
  catchersCurrent_ = false;
  for (int i = 0; i < count; ++i) {
    const Touch t = input.GetTouch(i);
    const Hit& h = hits_[static_cast<size_t>(i)];
    Ref<Control> target = h.widget ? ControlAbove(h.widget->GetEntity(), *h.canvasEntity) : nullptr;

    // A locked button is pressed too, so that its tap can say why it is locked.
    auto* lockedButton = dynamic_cast<Button*>(target.Get());
    // A press starts only on the Began phase, so a finger that slides onto a control later never
    // presses it. A finger holds at most one press.
    if (t.phase == TouchPhase::Began && !FindPress(t.fingerId) && target &&
        (target->IsInteractable() || (lockedButton && lockedButton->IsLocked())) &&
        pressCount_ < kMaxTouches) {
      presses_[static_cast<size_t>(pressCount_++)] = {t.fingerId, target};
      ++target->pressCount_;
    }
    Press* press = FindPress(t.fingerId);
    if (!press) continue;
    Control* pressed = press->control.Get();
    // Runs on the touch's first and last frames too, so the value jumps to where the finger lands
    // and ends where it lifts. On a track from 100 to 300, a touch at 150 gives 0.25.
    if (auto* slider = dynamic_cast<Slider*>(pressed); slider && slider->IsInteractable()) {
      const Rect r = slider->GetComponent<Widget>()->ScreenRect();
      const float width = r.Size().x;
      if (width > 0) slider->SetNormalizedValue((t.x - r.min.x) / width);
    }
    if (t.phase != TouchPhase::Ended) continue;
    // Released before the click, so the handler finds this finger no longer counted. `press` must
    // not be used after this; `pressed` was read earlier for that reason.
    Release(*press);
    // `target` is what lies under the finger now, so sliding off the button before lifting cancels
    // the click.
    if (auto* button = dynamic_cast<Button*>(pressed); button && target == pressed)
      world_->Guard(*button, "Click", [button] { button->Click(); });
  }
}

}  // namespace sw
