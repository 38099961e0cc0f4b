/*
 * Eases one strength value towards 1 while the time scale is below 1 and towards 0 otherwise, and
 * copies it to the widget group's alpha. The children are switched only when the strength leaves
 * or reaches zero.
 */
#include "game/fx/BulletTimeCue.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/core/World.h"

namespace starward {

void BulletTimeCue::OnCreate() {
  group = GetComponent<sw::WidgetGroup>();
  group->blocksRaycasts = false;
  group->interactable = false;
}

void BulletTimeCue::OnStart() {
  // A level that begins slowed begins tinted: no fade at the first frame.
  strength = GetWorld().Time().timeScale < 1 ? 1.0f : 0.0f;
  group->alpha = strength;
  ShowChildren(strength > 0);
}

void BulletTimeCue::OnLateFrame() {
  const sw::TimeState& time = GetWorld().Time();
  const bool slow = time.timeScale < 1;
  const float seconds = slow ? fadeIn : fadeOut;
  // Unscaled time keeps the fade at its real length while the game is slowed: with fadeIn 0.2, a
  // 0.02 s frame adds 0.1. A fade time of zero or less finishes in one step.
  const float step = seconds > 0 ? time.unscaledDeltaTime / seconds : 1.0f;
  const float target = slow ? 1.0f : 0.0f;
  // The clamps below land exactly on 0 or 1, so this exact comparison does come true.
  if (strength == target) return;
  strength = slow ? std::min(1.0f, strength + step) : std::max(0.0f, strength - step);
  group->alpha = strength;
  ShowChildren(strength > 0);
}

void BulletTimeCue::ShowChildren(bool shown) {
  if (shown == childrenShown) return;
  childrenShown = shown;
  sw::Entity& e = GetEntity();
  for (size_t i = 0; i < e.ChildCount(); ++i) e.Child(i)->SetActive(shown);
}

}  // namespace starward
