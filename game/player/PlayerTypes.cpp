/*
 * Binds scene-data names to members of the ship's movement and camera components, and gathers the
 * player subsystem behind one call that passes the same registry to the ship, weapon and power-up
 * functions in turn.
 */
#include "game/player/PlayerTypes.h"

#include "engine/scene/Registry.h"
#include "engine/widgets/Widget.h"
#include "game/player/CameraScript.h"
#include "game/player/PlayerMovement.h"
#include "game/player/PowerUpTypes.h"
#include "game/player/WeaponTypes.h"

namespace starward {

void RegisterPlayerTypes(sw::Registry& r) {
  RegisterShipTypes(r);
  RegisterWeaponTypes(r);
  RegisterPowerUpTypes(r);
}

void RegisterShipTypes(sw::Registry& r) {
  // The steering mode is registered twice: as a field that scene data fills in, and through
  // SetSteeringMode as an operation that an event list can call during play.
  r.Component<PlayerMovement>("PlayerMovement")
      .Field("speed", &PlayerMovement::speed)
      .Field("bankingValue", &PlayerMovement::bankingValue)
      .Field("steeringMode", &PlayerMovement::steeringMode)
      .Field("fingerLift", &PlayerMovement::fingerLift)
      .Field("bodyMin", &PlayerMovement::bodyMin)
      .Field("bodyMax", &PlayerMovement::bodyMax)
      .Field("topEdge", &PlayerMovement::topEdge)
      .Field("bottomEdge", &PlayerMovement::bottomEdge)
      .Field("fieldHalfWidth", &PlayerMovement::fieldHalfWidth)
      .Operation("SetSteeringMode", &PlayerMovement::SetSteeringMode);
  r.Component<CameraScript>("CameraScript")
      .Field("player", &CameraScript::player)
      .Field("minX", &CameraScript::minX)
      .Field("maxX", &CameraScript::maxX)
      .Field("speed", &CameraScript::speed);
}

}  // namespace starward
