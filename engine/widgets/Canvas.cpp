/*
 * Derives the pixels-per-unit scale and the canvas rect from the current screen size on each call,
 * so both follow a resize. Enabling enters the canvas in the world's widget system, which leaves
 * out nested canvases through `IsRoot` when it walks.
 */
#include "engine/widgets/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Entity.h"
#include "engine/core/Errors.h"
#include "engine/core/Services.h"
#include "engine/core/World.h"
#include "engine/render/Screen.h"
#include "engine/widgets/WidgetSystem.h"

namespace sw {

float Canvas::ScaleFactor() const {
  // Written as a negated test so that NaN is rejected along with zero and negatives.
  if (!(referenceResolution.x > 0 && referenceResolution.y > 0))
    throw EngineError("Canvas referenceResolution must be positive");
  const Screen& screen = Screen::Of(GetWorld());
  const float byWidth = static_cast<float>(screen.Width()) / referenceResolution.x;
  const float byHeight = static_cast<float>(screen.Height()) / referenceResolution.y;
  if (expand) return std::min(byWidth, byHeight);
  // A 1080x960 screen against 540x960 has ratios 2 and 1; m = 0.5 gives 2 * sqrt(0.5), about 1.41.
  const float m = std::clamp(std::isfinite(matchHeight) ? matchHeight : 0.5f, 0.0f, 1.0f);
  // byWidth^(1-m) * byHeight^m, written so that equal ratios give exactly that ratio.
  return m == 1 ? byHeight : byWidth * std::pow(byHeight / byWidth, m);
}

Rect Canvas::FullRect() const {
  const Screen& screen = Screen::Of(GetWorld());
  const float s = ScaleFactor();
  return {{0, 0},
          {static_cast<float>(screen.Width()) / s, static_cast<float>(screen.Height()) / s}};
}

bool Canvas::IsRoot() const {
  for (const Entity* p = GetEntity().Parent(); p; p = p->Parent())
    if (p->GetComponent<Canvas>()) return false;
  return true;
}

void Canvas::OnEnable() {
  WidgetSystem::Of(GetWorld()).Register(*this);
}

void Canvas::OnDisable() {
  // `Find`, unlike `Of`, does not install a system just to leave it.
  if (auto* system = GetWorld().GetServices().Find<WidgetSystem>()) system->Unregister(*this);
}

}  // namespace sw
