#pragma once

// The "ready" sound of the power-up panel. Of the three power-ups only the
// laser has a moment of becoming usable again: a laser clicked while it fires
// spends a use for nothing, so the end of a firing with uses left is worth
// hearing. The shield's engagements overlap and the bomb has no cooldown, so
// they are always ready and make no sound. Nothing plays once the panel is off
// (the level is over).

#include <memory>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace starward {

class PowerUpMenu;

class PowerUpReady : public sw::Component {
 public:
  static void DeclareRequirements(std::vector<const sw::ComponentType*>& r) {
    r.push_back(&sw::TypeOf<sw::AudioSource>());
  }

  // Scene data.
  /// The panel whose laser and uses are watched.
  sw::Ref<PowerUpMenu> powerUpMenu;
  /// Played on the entity's AudioSource when the laser is ready again; may be unset.
  std::shared_ptr<sw::AudioClip> readySound;

  void OnCreate() override;
  /// After the frame handlers, so the end of a firing is heard in the frame it comes.
  void OnLateFrame() override;

 private:
  sw::Ref<sw::AudioSource> source;
  bool laserWasFiring = false;
};

}  // namespace starward
