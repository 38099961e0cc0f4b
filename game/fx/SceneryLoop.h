#pragma once

// Ground scenery that never runs out and never repeats a pattern: the
// entity's children (props placed by scene data) scroll towards local -Z at
// `speed`, and a prop that leaves the back of the strip (`length` long,
// centred on the entity) comes back at the front at a new random x within
// `width`, turned about Y at random and scaled by a random factor between
// `minScale` and `maxScale`. At start the props are spread over the whole
// strip, one to each equal share of its length, so the first screen is as
// full as every later one.
//
// The props keep their own shapes and colours; only their local pose changes,
// so a frame allocates nothing. They scroll in scaled time with the rest of
// the ground, and the draws come from the component's own generator (`seed`),
// so the picture never changes the game's random draws.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Random.h"

namespace sw {
class Entity;
}

namespace starward {

class SceneryLoop : public sw::Component {
 public:
  /// Scroll speed, world units per second of game time; the ground's other
  /// movers (turrets, humans) should use the same.
  float speed = 1.5f;
  /// Size of the strip in local X and Z, world units.
  float width = 16;
  float length = 32;
  /// Bounds of the random scale factor applied to each prop's own scale.
  float minScale = 0.7f;
  float maxScale = 1.4f;
  int32_t seed = 1;

  /// Fails for a strip without size or scale bounds that are not positive
  /// and in order, naming them.
  void OnStart() override;
  void OnFrame() override;

  /// The props, in the order of the entity's children at start (tests).
  const std::vector<sw::Ref<sw::Entity>>& Props() const { return props; }

 private:
  void Place(sw::Entity& prop, size_t index, float z);

  std::vector<sw::Ref<sw::Entity>> props;
  std::vector<sw::Vec3> baseScales;  // each prop's scale from the scene data
  sw::Random random;
};

}  // namespace starward
