/*
 * Scrolls the entity's children along a strip and reuses each one that passes the back edge. Start
 * collects them with their authored scales, shuffles them and spreads them out; later frames move
 * them and place afresh those that have left. One seeded generator serves all of this, so adding
 * or reordering a draw changes the layout a seed gives.
 */
#include "game/fx/SceneryLoop.h"

#include <cmath>
#include <utility>

#include "engine/core/Entity.h"
#include "engine/core/Errors.h"
#include "engine/core/Time.h"
#include "engine/math/Quat.h"

namespace starward {

void SceneryLoop::OnStart() {
  if (!props.empty()) return;  // re-enabled: the props are where they were
  // Written as a negated test so that NaN, which fails every comparison, is rejected too.
  if (!(width > 0 && length > 0 && std::isfinite(width) && std::isfinite(length)))
    throw sw::EngineError("SceneryLoop width and length must be positive");
  if (!(minScale > 0 && minScale <= maxScale && std::isfinite(maxScale)))
    throw sw::EngineError("SceneryLoop needs 0 < minScale <= maxScale");
  random.Seed(static_cast<uint64_t>(seed));
  sw::Entity& self = GetEntity();
  const size_t count = self.ChildCount();
  props.reserve(count);
  baseScales.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    sw::Entity& prop = *self.Child(i);
    props.emplace_back(&prop);
    // Placing a prop overwrites its scale, so the authored one is kept; otherwise the random
    // factors would multiply up with each wrap.
    baseScales.push_back(prop.LocalScale());
  }
  // Scene data lists the props by kind: shuffle which share of the strip
  // each one starts in, so that kinds do not line up.
  for (size_t i = count; i > 1; --i) {
    const size_t j = static_cast<size_t>(random.Int(0, static_cast<int>(i)));
    // Both lists are swapped alike, because Place finds a prop's scale by its index.
    std::swap(props[i - 1], props[j]);
    std::swap(baseScales[i - 1], baseScales[j]);
  }
  // With length 32 and 8 props a share is 4, so the first prop starts between -16 and -12. Without
  // children the divisor becomes 1 to avoid dividing by zero.
  const float share = length / static_cast<float>(count ? count : 1);
  for (size_t i = 0; i < count; ++i)
    Place(*props[i].Get(), i, -length / 2 + share * (static_cast<float>(i) + random.Float(0, 1)));
}

void SceneryLoop::Place(sw::Entity& prop, size_t index, float z) {
  prop.SetLocalPosition({random.Float(-width / 2, width / 2), prop.LocalPosition().y, z});
  prop.SetLocalRotation(sw::Quat::AngleAxis(random.Float(0, 360), sw::Vec3::Up()));
  prop.SetLocalScale(baseScales[index] * random.Float(minScale, maxScale));
}

void SceneryLoop::OnFrame() {
  const float dt = Time().deltaTime;
  if (dt <= 0) return;
  for (size_t i = 0; i < props.size(); ++i) {
    sw::Entity* prop = props[i].Get();
    if (!prop) continue;
    sw::Vec3 p = prop->LocalPosition();
    p.z -= speed * dt;
    // Adding the length keeps the overshoot, so the spacing holds: with length 32, -16.1 becomes
    // 15.9.
    if (p.z < -length / 2)
      Place(*prop, i, p.z + length);
    else
      prop->SetLocalPosition(p);
  }
}

}  // namespace starward
