#pragma once

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace sw {

class World;

/// The scene's sun: light from infinitely far away along its entity's forward
/// (+Z) axis, plus the ambient light that reaches every surface. A frame uses
/// the first active one; without any, a soft light from above and in front.
class DirectionalLight : public Component {
 public:
  Color color = Color::White();
  /// Multiplies `color`; 1 lights a surface facing the light at full colour.
  float intensity = 1;
  /// Added to every lit surface, whatever way it faces.
  Color ambientColor{0.35f, 0.37f, 0.42f, 1};

  /// The first active light in the order they became active, or null.
  static DirectionalLight* Main(World& world);

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace sw
