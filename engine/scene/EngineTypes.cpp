#include "engine/scene/EngineTypes.h"

#include "engine/core/Entity.h"
#include "engine/diagnostics/ClickTarget.h"
#include "engine/diagnostics/Logger.h"
#include "engine/diagnostics/Mover.h"
#include "engine/diagnostics/SceneSwitch.h"
#include "engine/diagnostics/Spawner.h"
#include "engine/diagnostics/Survivor.h"
#include "engine/diagnostics/Timer.h"
#include "engine/scene/Registry.h"

namespace sw {

void RegisterEngineTypes(Registry& r) {
  r.EntityOperation("SetActive", &Entity::SetActive);

  // Small components for example scenes and for following what runs.
  r.Component<Logger>("Logger")
      .Field("prefix", &Logger::prefix)
      .Field("lifecycle", &Logger::lifecycle)
      .Operation("Log", &Logger::Log);
  r.Component<Timer>("Timer")
      .Field("delay", &Timer::delay)
      .Field("repeat", &Timer::repeat)
      .Field("count", &Timer::count)
      .Field("onElapsed", &Timer::onElapsed)
      .Field("fired", &Timer::fired)
      .Operation("Restart", &Timer::Restart);
  r.Component<Spawner>("Spawner")
      .Field("prefab", &Spawner::prefab)
      .Field("parent", &Spawner::parent)
      .Field("offset", &Spawner::offset)
      .Field("spawned", &Spawner::spawned)
      .Operation("Spawn", &Spawner::Spawn);
  r.Component<Mover>("Mover")
      .Field("velocity", &Mover::velocity)
      .Field("inPhysicsStep", &Mover::inPhysicsStep);
  r.Component<SceneSwitch>("SceneSwitch")
      .Field("scene", &SceneSwitch::scene)
      .Field("async", &SceneSwitch::async)
      .Operation("Load", &SceneSwitch::Load)
      .Operation("LoadNamed", &SceneSwitch::LoadNamed);
  r.Component<Survivor>("Survivor").Field("key", &Survivor::key);
  r.Component<ClickTarget>("ClickTarget")
      .Field("onClick", &ClickTarget::onClick)
      .Operation("Click", &ClickTarget::Click);
}

}  // namespace sw
