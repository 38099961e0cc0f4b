#pragma once

// A glow that breathes: the MeshRenderer on the same entity has its colour's
// alpha moved between `minAlpha` and `maxAlpha` by a sine of `frequency`
// cycles per second of real frame time, and its brightness with it by
// `brightness`. For the shield bubble and the laser beam, whose entities'
// scale their own components drive: only the colour is touched here.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"

namespace sw {
class MeshRenderer;
}

namespace starward {

class GlowPulse : public sw::Component {
 public:
  float minAlpha = 0.25f;
  float maxAlpha = 0.5f;
  float frequency = 3;
  /// How much brighter than its own colour the renderer gets at the top of a pulse (0: not at all).
  float brightness = 0.3f;

  void OnStart() override;
  void OnFrame() override;

 private:
  sw::Ref<sw::MeshRenderer> renderer;  // the entity's own, found at start
  sw::Color base;                      // its colour at start
  float phase = 0;                     // cycles since start
};

}  // namespace starward
