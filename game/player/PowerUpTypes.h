#pragma once

namespace sw {
class Registry;
}

namespace starward {

/// The power-up panel and the power-ups on the ship: `PowerUpMenu`, `Shield`, `Laser` and
/// `MegaBomb`.
void RegisterPowerUpTypes(sw::Registry& r);

}  // namespace starward
