/*
 * Binds each motion component's public members to string keys in the scene registry, so that scene
 * data can fill them and event lists can call the registered operations; it runs no motion itself.
 */
#include "game/motion/MotionTypes.h"

#include "engine/scene/Registry.h"
#include "game/motion/AutoMove.h"
#include "game/motion/AutoRotate.h"
#include "game/motion/DiveAtShipSide.h"
#include "game/motion/LookAtPlayer.h"
#include "game/motion/NodeMove.h"

namespace starward {

void RegisterMotionTypes(sw::Registry& r) {
  // Run-time state (NodeMove's loop point, reference, heading target) is not
  // scene data: copies start from the construction defaults.
  r.Component<NodeMove>("NodeMove")
      .Field("speed", &NodeMove::speed)
      .Field("rotateSpeed", &NodeMove::rotateSpeed)
      .Field("bankingValue", &NodeMove::bankingValue)
      .Field("rotateObject", &NodeMove::rotateObject)
      .Field("loopMove", &NodeMove::loopMove)
      .Field("loopToNode", &NodeMove::loopToNode)
      .Field("nodes", &NodeMove::nodes);

  // Keys repeat the members' exact spelling, here and in angleRotaion below; scene data that uses
  // a key depends on it staying the same.
  r.Component<AutoMove>("AutoMove")
      .Field("moveOffeset", &AutoMove::moveOffeset)
      .Field("onStart", &AutoMove::onStart)
      .Field("reverse", &AutoMove::reverse)
      .Field("duration", &AutoMove::duration)
      .Field("onStartMove", &AutoMove::onStartMove)
      .Field("onMoveDone", &AutoMove::onMoveDone)
      .Operation("Move", &AutoMove::Move);

  // With endless set only rotateSpeed is read; otherwise angleRotaion and speed drive the turn.
  // StartRotate is the callable entry, as it wraps the DoRotate routine in StartRoutine.
  r.Component<AutoRotate>("AutoRotate")
      .Field("rotateSpeed", &AutoRotate::rotateSpeed)
      .Field("endless", &AutoRotate::endless)
      .Field("onStart", &AutoRotate::onStart)
      .Field("angleRotaion", &AutoRotate::angleRotaion)
      .Field("speed", &AutoRotate::speed)
      .Operation("StartRotate", &AutoRotate::StartRotate);

  // The authored path and the ship reference stay unregistered because OnCreate and OnEnable fill
  // them.
  r.Component<DiveAtShipSide>("DiveAtShipSide").Field("middle", &DiveAtShipSide::middle);
  r.Component<LookAtPlayer>("LookAtPlayer").Field("rotateSpeed", &LookAtPlayer::rotateSpeed);
}

}  // namespace starward
