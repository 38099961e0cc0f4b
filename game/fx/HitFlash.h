#pragma once

// Flashes an entity when it is struck: each frame it compares its
// HealthSystem's health with the last frame's, and on a drop paints every
// MeshRenderer of the entity and its children in `flashColor` for `duration`
// seconds of real frame time, then gives them back their own colours. A rise
// in health (a pooled enemy back at full health) is taken as the new level
// without a flash. The renderers and their colours are taken at start, so a
// flash allocates nothing; their room is
// reserved when the entity is made (a pool's copies, at load) or prepared (a
// wave's copies, at load), so that a first release allocates nothing either. A part of a larger
// whole (a boss's wing) names the whole's flash in `partOf`: a hit on the part flashes the whole as
// well.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"

namespace sw {
class MeshRenderer;
}

namespace starward {

class HealthSystem;

class HitFlash : public sw::Component {
 public:
  /// What the struck entity shows during a flash; alpha is taken from each renderer's own.
  sw::Color flashColor{1, 1, 1, 1};
  /// Seconds of real frame time a flash lasts.
  float duration = 0.07f;
  /// Optional: the flash of the whole this entity is a part of, started with each of its own.
  sw::Ref<HitFlash> partOf;

  /// Starts a flash, for scene event lists and for hits that do not lower health.
  void Flash();
  bool IsFlashing() const { return left > 0; }

  void OnPrepare() override;
  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnDisable() override;

 private:
  void Paint(bool flashing);

  sw::Ref<HealthSystem> health;  // the entity's own, found at start; may be absent
  std::vector<sw::Ref<sw::MeshRenderer>> renderers;
  std::vector<sw::Color> colors;          // each renderer's own colour, taken at start
  std::vector<sw::MeshRenderer*> found_;  // the start's search, its room kept
  float lastHealth = 0;
  float left = 0;  // real seconds of the running flash
};

}  // namespace starward
