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
  StartFade(1, appearSpeed, nullptr);
}

void UIScreen::Hide() {
  StopFade();
  if (!IsActiveAndEnabled()) {
    Init(false);
    return;
  }
  StartFade(0, hideSpeed, [](UIScreen& screen) { screen.Init(false); });
}

void UIScreen::OnDisable() {
  // The fade's routine ends with the entity; finish what it was doing instead of freezing
  // the screen half-faded with a switch that never completes.
  if (!fading_) return;
  StopFade();
  canvasGroup->alpha = fadeTarget_;
  EndFade(fadeCallback_);
}

void UIScreen::StartFade(float alphaTarget, float speed, FadeCallback callback) {
  StopFade();
  fading_ = true;
  fadeTarget_ = alphaTarget;
  fadeCallback_ = callback;
  sw::RoutineHandle handle = StartRoutine(ModifyAlpha(alphaTarget, speed, callback));
  // A fade that ended within its first step has already cleared `fading_`.
  if (fading_) fade_ = handle;
}

void UIScreen::StopFade() {
  if (fade_) StopRoutine(fade_);
  fade_ = {};
  fading_ = false;
}

void UIScreen::EndFade(FadeCallback callback) {
  fade_ = {};
  fading_ = false;
  if (callback) callback(*this);
  RaiseDoneChange();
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
      EndFade(callback);
      co_return;
    }
    alpha = sw::lerpClamped(alpha, alphaTarget, speed * Time().deltaTime);
    if (alpha > alphaTarget - 0.1f && alpha < alphaTarget + 0.1f) alpha = alphaTarget;
    canvasGroup->alpha = alpha;
    co_await sw::NextFrame{};
  }
}

}  // namespace starward
