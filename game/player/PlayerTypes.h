#pragma once

namespace sw {
class Registry;
}

namespace starward {

/// Registers every component of the player subsystem for scene data.
void RegisterPlayerTypes(sw::Registry& r);
/// The ship's movement and the following camera: `PlayerMovement` and `CameraScript`.
void RegisterShipTypes(sw::Registry& r);

}  // namespace starward
