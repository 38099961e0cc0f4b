/*
 * Builds layers of star entities once and afterwards only moves them. The stars lie layer by layer
 * in one flat list, so a star's index gives its layer, and the layer gives its speed. One seeded
 * generator supplies the starting places and sizes and the new x of each star that wraps round.
 */
#include "game/fx/Starfield.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Entity.h"
#include "engine/core/Errors.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace starward {

float Starfield::LayerSpeed(int layer) const {
  // With speed 8 and falloff 0.55 the first three layers move at 8, 4.4 and 2.42.
  return speed * std::pow(speedFalloff, static_cast<float>(layer));
}

void Starfield::OnStart() {
  if (!stars.empty()) return;  // a pooled or re-enabled field keeps its stars
  if (layerCount < 0 || layerCount > kMaxLayers || starsPerLayer < 0 ||
      starsPerLayer > kMaxStarsPerLayer)
    throw sw::EngineError("Starfield takes 0 to " + std::to_string(kMaxLayers) +
                          " layers of 0 to " + std::to_string(kMaxStarsPerLayer) + " stars, got " +
                          std::to_string(layerCount) + " of " + std::to_string(starsPerLayer));
  if (!(width > 0 && length > 0 && std::isfinite(width) && std::isfinite(length)))
    throw sw::EngineError("Starfield width and length must be positive");
  random.Seed(static_cast<uint64_t>(seed));
  sw::World& world = GetEntity().GetWorld();
  const int layers = std::max(0, layerCount);
  const int perLayer = std::max(0, starsPerLayer);
  // The limits checked above keep this product at 8 * 2000 = 16000 or less, well within an int.
  stars.reserve(static_cast<size_t>(layers * perLayer));
  for (int layer = 0; layer < layers; ++layer) {
    // Layers 0, 1 and 2 get factors of 1, about 0.69 and about 0.53.
    const float dim = 1.0f / (1.0f + 0.45f * static_cast<float>(layer));
    materials.push_back(std::make_shared<sw::Material>(
        "Stars " + std::to_string(layer), sw::Color{color.r * dim, color.g * dim, color.b * dim, 1},
        true));
    const float size =
        starSize *
        (1.0f + 0.35f * static_cast<float>(layer));  // deeper: larger, so they stay visible
    // Uses the layer's own speed: 8 gives a star three times as long as it is wide, 4.4 gives 2.1
    // times.
    const float stretch = 1.0f + 0.25f * LayerSpeed(layer);
    for (int i = 0; i < perLayer; ++i) {
      sw::Entity& star = world.CreateEntity("Star", &GetEntity());
      star.SetLocalPosition({random.Float(-width / 2, width / 2),
                             -layerSpacing * static_cast<float>(layer),
                             random.Float(-length / 2, length / 2)});
      const float s = size * random.Float(0.6f, 1.2f);
      star.SetLocalScale({s, 1, s * stretch});
      auto* r = star.AddComponent<sw::MeshRenderer>();
      r->meshName = "Plane";
      r->material = materials.back();
      stars.emplace_back(&star);
    }
  }
}

void Starfield::OnFrame() {
  const float dt = Time().deltaTime;
  if (dt <= 0 || stars.empty()) return;
  // Must equal the count used to build the list, or stars would take another layer's speed: with
  // 50 per layer, star 120 is in layer 2. The lower bound of 1 keeps the division valid.
  const size_t perLayer = static_cast<size_t>(std::max(1, starsPerLayer));
  for (size_t i = 0; i < stars.size(); ++i) {
    sw::Entity* star = stars[i].Get();
    if (!star) continue;
    sw::Vec3 p = star->LocalPosition();
    p.z -= LayerSpeed(static_cast<int>(i / perLayer)) * dt;
    if (p.z < -length / 2) {
      // Moving by the whole length, not to the front edge, keeps the overshoot, so stars that wrap
      // in the same frame do not line up in a row.
      p.z += length;
      p.x = random.Float(-width / 2, width / 2);
    }
    star->SetLocalPosition(p);
  }
}

}  // namespace starward
