/*
 * Both callbacks hold the same move behind opposite tests of `inPhysicsStep`, so one setting never
 * moves the entity from both.
 */
#include "engine/diagnostics/Mover.h"

#include "engine/core/Entity.h"
#include "engine/core/Time.h"

namespace sw {

void Mover::OnFrame() {
  if (!inPhysicsStep) GetEntity().Translate(velocity * Time().deltaTime);
}

void Mover::OnPhysicsStep() {
  if (inPhysicsStep) GetEntity().Translate(velocity * Time().deltaTime);
}

}  // namespace sw
