/*
 * Passes a component's requests on to its entity and world. SetEnabled stores the flag and has the
 * world enable or disable the component only when its active state must change; routines go to the
 * world's scheduler, with the component as their owner.
 */
#include "engine/core/Component.h"

#include "engine/core/Entity.h"
#include "engine/core/World.h"

namespace sw {

World& Component::GetWorld() const {
  return entity_->GetWorld();
}

const TimeState& Component::Time() const {
  return entity_->GetWorld().Time();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Before creation only the flag is kept; Entity reads it when the component is due to become
  // active.
  if (!created_) return;
  World& world = GetWorld();
  bool shouldBeActive = enabled && entity_->ActiveInHierarchy();
  if (shouldBeActive && !active_)
    world.EnableComponent(*this);
  else if (!shouldBeActive && active_)
    world.DisableComponent(*this, false);
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (!active_) {
    throw EngineError("cannot start a routine on " + type_->name + " of '" + entity_->Name() +
                      "': the component is not active");
  }
  return GetWorld().Routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
  GetWorld().Routines().Stop(handle);
}

void Component::StopAllRoutines() {
  GetWorld().Routines().StopAll(*this);
}

}  // namespace sw
