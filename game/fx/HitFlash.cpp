/*
 * Watches health once a frame and repaints renderers when it falls. OnCreate only makes room;
 * OnStart fills two lists that share an index, renderers and their own colours, and Paint reads
 * both. A flash is a countdown that OnFrame ends, or OnDisable if that comes first.
 */
#include "game/fx/HitFlash.h"

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "game/level/HealthSystem.h"

namespace starward {

void HitFlash::OnPrepare() {
  OnCreate();
}

void HitFlash::OnCreate() {
  found_.clear();
  GetEntity().GetComponentsInChildren(found_, true);
  renderers.reserve(found_.size());
  colors.reserve(found_.size());
  // Clearing keeps the capacity, so the same search at start finds its room ready.
  found_.clear();
}

void HitFlash::OnStart() {
  health = GetEntity().GetComponent<HealthSystem>();
  found_.clear();
  GetEntity().GetComponentsInChildren(found_, true);
  renderers.assign(found_.begin(), found_.end());
  colors.clear();
  for (sw::MeshRenderer* r : found_) colors.push_back(r->color);
  found_.clear();
  if (HealthSystem* h = health.Get()) lastHealth = h->CurrentHealth();
}

void HitFlash::Flash() {
  if (!(duration > 0)) return;
  // A hit during a flash restarts the time and does not add to it.
  left = duration;
  Paint(true);
}

void HitFlash::OnFrame() {
  if (HealthSystem* h = health.Get()) {
    const float now = h->CurrentHealth();
    if (now < lastHealth) {
      Flash();
      // The whole paints this part's renderers too, in its own colour, for its own time.
      if (HitFlash* whole = partOf.Get(); whole && whole != this) whole->Flash();
    }
    lastHealth = now;
  }
  if (left <= 0) return;
  left -= Time().unscaledDeltaTime;
  if (left <= 0) Paint(false);
}

void HitFlash::OnDisable() {
  // Gives the colours back now, so a pooled copy does not return still painted.
  if (left > 0) Paint(false);
  left = 0;
}

void HitFlash::Paint(bool flashing) {
  for (size_t i = 0; i < renderers.size(); ++i) {
    sw::MeshRenderer* r = renderers[i].Get();
    if (!r) continue;
    r->color =
        flashing ? sw::Color{flashColor.r, flashColor.g, flashColor.b, colors[i].a} : colors[i];
  }
}

}  // namespace starward
