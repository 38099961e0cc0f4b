#include "game/player/PlayerMovement.h"

#include <string>

#include "engine/core/Entity.h"
#include "engine/core/Errors.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"

namespace starward {

void PlayerMovement::OnStart() {
  cam = sw::Camera::Main(GetWorld());
  myRb = GetComponent<sw::RigidBody>();
  if (!cam || !myRb) {
    // Steering without them would fail every physics step; one line says why the ship stays.
    SetEnabled(false);
    throw sw::EngineError(
        std::string(!cam ? "no active camera in the scene" : "the ship has no RigidBody") +
        "; steering is off");
  }
  distance = (cam->GetEntity().Position() - GetEntity().Position()).y;
  // Until the first touch the goal is the ship's own place on the screen: a level opens with no
  // finger down, and a goal at the screen's corner would fly the ship off before the player acts.
  const sw::Vec3 onScreen = cam->WorldToScreenPoint(GetEntity().Position());
  touchPos = {onScreen.x, onScreen.y, distance};
}

void PlayerMovement::OnPhysicsStep() {
  const sw::Camera& camera = *cam;
  sw::RigidBody& body = *myRb;
  Move move =
      Steer(GetWorld().Input(), GetEntity().Position(), body.Position(), Time().fixedDeltaTime,
            [&camera](sw::Vec3 screen) { return camera.ScreenToWorldPoint(screen); });
  body.MovePosition(move.position);
  body.MoveRotation(move.rotation);
}

}  // namespace starward
