#include "engine/physics/PhysicsWorld.h"

namespace sw {

void PhysicsWorld::Simulate(float) {}
void PhysicsWorld::DispatchTriggers() {}

}  // namespace sw
