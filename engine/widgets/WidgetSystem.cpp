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

struct WidgetHookAdded {};

bool CatchesTouches(const Entity& e) {
  for (size_t i = 0, n = e.ComponentCount(); i < n; ++i) {
    const Component& c = e.ComponentAt(i);
    if (!c.Enabled()) continue;
    if (dynamic_cast<const Control*>(&c)) return true;
    if (auto* g = dynamic_cast<const Graphic*>(&c); g && g->catchesTouches) return true;
  }
  return false;
}

// The nearest enabled control at or above `e`, not looking past the canvas.
Control* ControlAbove(const Entity& e, const Entity& canvasEntity) {
  for (const Entity* p = &e; p; p = p->Parent()) {
    for (size_t i = 0, n = p->ComponentCount(); i < n; ++i)
      if (auto* c = dynamic_cast<Control*>(&p->ComponentAt(i)); c && c->IsActiveAndEnabled())
        return c;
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
    for (const Entity* p = root.Parent(); p; p = p->Parent()) above.Apply(*p);
    WalkEntity(root, canvas->FullRect(), canvas->ScaleFactor(), above, root, visit);
  }
}

template <class Visit>
void WidgetSystem::WalkEntity(Entity& e, const Rect& parentRect, float scale,
                              WidgetGroupState groups, const Entity& canvasEntity, Visit& visit) {
  if (!e.ActiveInHierarchy()) return;
  groups.Apply(e);
  Rect rect = parentRect;
  if (Widget* w = e.GetComponent<Widget>()) {
    if (&e != &canvasEntity)
      rect = w->LayoutInSafe(parentRect, canvasEntity.GetComponent<Canvas>());
    visit(e, *w, rect.Scaled(scale), groups, canvasEntity);
  }
  for (size_t i = 0, n = e.ChildCount(); i < n; ++i)
    WalkEntity(*e.Child(i), rect, scale, groups, canvasEntity, visit);
}

void WidgetSystem::HitAll(int count) {
  for (int i = 0; i < count; ++i) {
    hits_[static_cast<size_t>(i)].widget = nullptr;
    hits_[static_cast<size_t>(i)].canvasEntity = nullptr;
  }
  if (count == 0) return;
  Walk([&](Entity& e, Widget& w, const Rect& screenRect, const WidgetGroupState& groups,
           const Entity& canvasEntity) {
    if (!groups.blocksRaycasts || !CatchesTouches(e)) return;
    for (int i = 0; i < count; ++i) {
      Hit& h = hits_[static_cast<size_t>(i)];
      if (screenRect.Contains(h.point)) {
        h.widget = &w;
        h.canvasEntity = &canvasEntity;
      }
    }
  });
}

Widget* WidgetSystem::HitTest(Vec2 screenPoint) {
  hits_[0].point = screenPoint;
  HitAll(1);
  return hits_[0].widget;
}

void WidgetSystem::VisitDrawOrder(const std::function<void(const WidgetDrawItem&)>& visit) {
  Walk([&](Entity& e, Widget& w, const Rect& screenRect, const WidgetGroupState& groups,
           const Entity&) {
    for (size_t i = 0, n = e.ComponentCount(); i < n; ++i)
      if (auto* g = dynamic_cast<const Graphic*>(&e.ComponentAt(i)); g && g->Enabled())
        visit({&w, g, screenRect, groups.alpha});
  });
}

WidgetSystem::Press* WidgetSystem::FindPress(int fingerId) {
  for (int i = 0; i < pressCount_; ++i)
    if (presses_[static_cast<size_t>(i)].fingerId == fingerId)
      return &presses_[static_cast<size_t>(i)];
  return nullptr;
}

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

  bool overUi = false;
  for (int i = 0; i < count; ++i)
    if (input.GetTouch(i).fingerId == 0) overUi = hits_[static_cast<size_t>(i)].widget != nullptr;
  input.SetPointerOverUi(overUi);

  // Effects, in touch order; targets are held by checked references because a
  // handler run by an earlier touch may end what a later one hit.
  for (int i = 0; i < count; ++i) {
    const Touch t = input.GetTouch(i);
    const Hit& h = hits_[static_cast<size_t>(i)];
    Ref<Control> target = h.widget ? ControlAbove(h.widget->GetEntity(), *h.canvasEntity) : nullptr;

    // A locked button is pressed too, so that its tap can say why it is locked.
    auto* lockedButton = dynamic_cast<Button*>(target.Get());
    if (t.phase == TouchPhase::Began && !FindPress(t.fingerId) && target &&
        (target->IsInteractable() || (lockedButton && lockedButton->IsLocked())) &&
        pressCount_ < kMaxTouches) {
      presses_[static_cast<size_t>(pressCount_++)] = {t.fingerId, target};
      ++target->pressCount_;
    }
    Press* press = FindPress(t.fingerId);
    if (!press) continue;
    Control* pressed = press->control.Get();
    if (auto* slider = dynamic_cast<Slider*>(pressed); slider && slider->IsInteractable()) {
      const Rect r = slider->GetComponent<Widget>()->ScreenRect();
      const float width = r.Size().x;
      if (width > 0) slider->SetNormalizedValue((t.x - r.min.x) / width);
    }
    if (t.phase != TouchPhase::Ended) continue;
    Release(*press);
    if (auto* button = dynamic_cast<Button*>(pressed); button && target == pressed)
      world_->Guard(*button, "Click", [button] { button->Click(); });
  }
}

}  // namespace sw
