#include "game/fx/BlastRing.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "game/player/MegaBomb.h"

namespace starward {

void BlastRing::OnStart() {
  renderer = GetEntity().GetComponent<sw::MeshRenderer>();
  if (sw::MeshRenderer* r = renderer.Get()) base = r->color;
  started = true;
  if (playOnEnable)
    Play();
  else
    Apply();
}

void BlastRing::OnEnable() {
  // The first enable comes before start has found the renderer; start plays then.
  if (started && playOnEnable) Play();
}

void BlastRing::Play() {
  if (const MegaBomb* bomb = reachOf.Get()) {
    // The radius is in world units; the scale is the entity's own, under its parents' scale.
    const sw::Entity* parent = GetEntity().Parent();
    const float above = parent ? parent->LossyScale().x : 1;
    if (above > 0) endScale = bomb->radius / above;
  }
  elapsed = 0;
  Apply();
}

void BlastRing::OnFrame() {
  if (sw::ParticleEffect* fx = trigger.Get()) {
    const bool playing = fx->IsPlaying();
    if (playing && !triggerWasPlaying) Play();
    triggerWasPlaying = playing;
  }
  if (elapsed >= duration) return;
  elapsed += Time().deltaTime;
  Apply();
}

void BlastRing::Apply() {
  sw::MeshRenderer* r = renderer.Get();
  if (!r) return;
  const bool on = duration > 0 && elapsed < duration;
  r->SetEnabled(on);
  if (!on) return;
  const float t = elapsed / duration;
  const float ease = 1 - (1 - t) * (1 - t) * (1 - t);
  const float s = startScale + (endScale - startScale) * ease;
  sw::Entity& e = GetEntity();
  e.SetLocalScale({s, e.LocalScale().y, s});
  // Bright for most of the sweep, gone by its end.
  r->color = {base.r, base.g, base.b, base.a * (1 - t * t)};
}

}  // namespace starward
