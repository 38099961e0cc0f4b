/*
 * Works out a graphic's colour under its widget groups, leaving the stored `color` untouched, and
 * declares `Widget` as a requirement.
 */
#include "engine/widgets/Graphic.h"

#include "engine/core/Entity.h"
#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetGroup.h"

namespace sw {

Color Graphic::EffectiveColor() const {
  Color c = color;
  c.a *= WidgetGroupState::At(GetEntity()).alpha;
  return c;
}

void Graphic::DeclareRequirements(std::vector<const ComponentType*>& r) {
  r.push_back(&TypeOf<Widget>());
}

}  // namespace sw
