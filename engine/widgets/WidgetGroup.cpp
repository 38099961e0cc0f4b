/*
 * Folds the enabled widget groups on an entity and its ancestors into one opacity and two input
 * switches.
 */
#include "engine/widgets/WidgetGroup.h"

#include <algorithm>

#include "engine/core/Entity.h"

namespace sw {

void WidgetGroupState::Apply(const Entity& e) {
  for (size_t i = 0, n = e.ComponentCount(); i < n; ++i) {
    const Component& c = e.ComponentAt(i);
    if (!IsOfCategory<WidgetGroup>(c) || !c.Enabled()) continue;
    const auto* g = static_cast<const WidgetGroup*>(&c);
    // Clamped per group, so an alpha above 1 cannot undo the fading of another group.
    alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
    interactable = interactable && g->interactable;
    blocksRaycasts = blocksRaycasts && g->blocksRaycasts;
  }
}

WidgetGroupState WidgetGroupState::At(const Entity& e) {
  WidgetGroupState state;
  for (const Entity* p = &e; p; p = p->Parent()) state.Apply(*p);
  return state;
}

}  // namespace sw
