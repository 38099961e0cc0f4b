/*
 * Drives the renderer's colour from a running phase, working each time from the colour saved at
 * start so that the pulses do not build on one another.
 */
#include "game/fx/GlowPulse.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"

namespace starward {

void GlowPulse::OnStart() {
  renderer = GetEntity().GetComponent<sw::MeshRenderer>();
  if (sw::MeshRenderer* r = renderer.Get()) base = r->color;
}

void GlowPulse::OnFrame() {
  sw::MeshRenderer* r = renderer.Get();
  if (!r) return;
  // Wrapping at one whole cycle leaves the sine unchanged and keeps the phase small, so it loses
  // no precision over a long run.
  phase = std::fmod(phase + frequency * Time().unscaledDeltaTime, 1.0f);
  const float t = 0.5f + 0.5f * std::sin(2 * std::numbers::pi_v<float> * phase);
  const float lift = 1 + brightness * t;
  // A channel of 0.9 with brightness 0.3 would peak at 1.17, hence the cap at 1. Alpha ignores the
  // saved colour.
  r->color = {std::min(1.0f, base.r * lift), std::min(1.0f, base.g * lift),
              std::min(1.0f, base.b * lift), minAlpha + (maxAlpha - minAlpha) * t};
}

}  // namespace starward
