#include "game/ui/UIScreen.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/math/MathHelpers.h"
#include "engine/widgets/WidgetGroup.h"

namespace starward {

void UIScreen::OnCreate() {
  canvasGroup = GetComponent<sw::WidgetGroup>();
}

void UIScreen::Init(bool show) {
  sw::WidgetGroup& group = *canvasGroup;
  group.alpha = show ? 1.0f : 0.0f;
  group.interactable = show;
  group.blocksRaycasts = show;
}

void UIScreen::Show() {
  sw::WidgetGroup& group = *canvasGroup;
  group.alpha = 0;
  group.interactable = true;
  group.blocksRaycasts = true;
  StartRoutine(ModifyAlpha(1, appearSpeed, nullptr));
}

void UIScreen::Hide() {
  if (!IsActiveAndEnabled()) {
    Init(false);
    return;
  }
  StartRoutine(ModifyAlpha(0, hideSpeed, [](UIScreen& screen) { screen.Init(false); }));
}

void UIScreen::AddDoneChange(const DoneChangeHandler& handler) {
  DoneChange.push_back(handler);
}

void UIScreen::RemoveDoneChange(const DoneChangeHandler& handler) {
  auto last = std::find(DoneChange.rbegin(), DoneChange.rend(), handler);
  if (last != DoneChange.rend()) DoneChange.erase(std::next(last).base());
}

void UIScreen::RaiseDoneChange() {
  // A handler may attach or detach handlers; the ones attached when raised all run.
  std::vector<DoneChangeHandler> handlers = DoneChange;
  for (const DoneChangeHandler& h : handlers)
    if (sw::Component* target = h.target.Get()) h.call(*target);
}

sw::Routine UIScreen::ModifyAlpha(float alphaTarget, float speed, FadeCallback callback) {
  for (;;) {
    float alpha = canvasGroup->alpha;
    if (alpha == alphaTarget) {
      if (callback) callback(*this);
      RaiseDoneChange();
      co_return;
    }
    alpha = sw::lerpClamped(alpha, alphaTarget, speed * Time().deltaTime);
    if (alpha > alphaTarget - 0.1f && alpha < alphaTarget + 0.1f) alpha = alphaTarget;
    canvasGroup->alpha = alpha;
    co_await sw::NextFrame{};
  }
}

}  // namespace starward
