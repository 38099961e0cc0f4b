#pragma once

// A background with a sense of flight: `layerCount` layers of stars below
// the entity, each `layerSpacing` deeper than the last, scrolling towards
// local -Z. The nearest moves at `speed`, each deeper one at `speedFalloff`
// times the one above, so the depth of the view shows in the parallax as
// well as in the perspective. A star that leaves the back of the field comes
// back at the front at a new random x. Stars are stretched along the way they
// move, by their speed, so the fast layers read as streaks.
//
// The stars are child entities made at start, drawing the built-in "Plane"
// with one unlit material per layer: a draw call per layer, two triangles a
// star, and a frame only moves them. They scroll in scaled time, so bullet
// time slows the whole view. The placement comes from the component's own
// generator (`seed`), so the picture never changes the game's draws.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Random.h"

namespace sw {
class Entity;
struct Material;
}  // namespace sw

namespace starward {

class Starfield : public sw::Component {
 public:
  /// Bounds on the two counts below; a field outside them (or with a size of
  /// zero) fails at start, so a typo cannot build millions of stars.
  static constexpr int kMaxLayers = 8, kMaxStarsPerLayer = 2000;
  int layerCount = 3;
  int starsPerLayer = 50;
  /// Size of the field in local X and Z, world units; it should cover the view at the deepest
  /// layer.
  float width = 30;
  float length = 40;
  /// Local Y distance between layers, world units; the first lies at the entity.
  float layerSpacing = 5;
  /// Nearest layer's scroll speed, world units per second of game time.
  float speed = 8;
  float speedFalloff = 0.55f;
  /// Width of a star in the nearest layer, world units; deeper ones are smaller.
  float starSize = 0.09f;
  /// Colour of the nearest layer; deeper ones are dimmer.
  sw::Color color{0.85f, 0.9f, 1, 1};
  int32_t seed = 1;

  void OnStart() override;
  void OnFrame() override;

  /// The stars' entities, nearest layer first (tests).
  const std::vector<sw::Ref<sw::Entity>>& Stars() const { return stars; }

 private:
  float LayerSpeed(int layer) const;

  std::vector<sw::Ref<sw::Entity>> stars;
  std::vector<std::shared_ptr<sw::Material>> materials;  // one per layer
  sw::Random random;  // placement and wrap-around draws, seeded at start
};

}  // namespace starward
