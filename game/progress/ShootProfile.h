#pragma once

#include <cstdint>

namespace starward {

/// A designers' data asset describing one gun (menu entry "Shooting Profile",
/// default asset name "ShootProfile"). Guns share it by reference.
struct ShootProfile {
  float speed = 0;          // bullet speed, world units per second
  float damage = 0;         // damage each bullet deals
  float fireRate = 0;       // seconds between the shots of a burst
  float interval = 0;       // seconds between bursts
  float destroyRate = 0;    // bullet lifetime, seconds
  float spread = 0;         // degrees between neighbouring bullets of a fan
  std::int32_t amount = 0;  // bullets per shot
};

}  // namespace starward
