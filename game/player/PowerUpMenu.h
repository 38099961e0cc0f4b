#pragma once

// The power-up panel and bullet time. Each frame the player is taken to be
// steering when a finger is down and the first one is not over a widget; then
// the game runs at normal speed (time scale 1) and the three power-up buttons
// are hidden. Otherwise the game runs at a quarter of its speed and the buttons
// are shown, so a power-up can be fired only in bullet time: the finger on a
// button keeps the game slow until the click completes. Nothing else in the
// game writes the time scale. When the panel stops (the level ends and turns it
// off, or the scene is left) it puts normal speed back, so the end screen and
// the menu never go on in bullet time.
//
// Each button fires its power-up and spends one of its uses; the use that
// brings the count to 0 makes the button non-interactable. Labels read "S3",
// "L0", "M1": the power-up's letter and the uses left.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace sw {
class Button;
class TextLabel;
}  // namespace sw

namespace starward {

class Laser;
class MegaBomb;
class Shield;

class PowerUpMenu : public sw::Component {
 public:
  /// Time scale in bullet time, and at normal speed.
  static constexpr float kSlowTimeScale = 0.25f;
  static constexpr float kNormalTimeScale = 1.0f;

  // Scene data.
  sw::Ref<sw::Button> shieldButton;
  sw::Ref<sw::Button> laserButton;
  sw::Ref<sw::Button> megaBombButton;
  sw::Ref<sw::TextLabel> shieldText;
  sw::Ref<sw::TextLabel> laserText;
  sw::Ref<sw::TextLabel> megaBombText;
  /// Uses left in this level (scene values; the stats store has no say in them).
  int32_t shieldAmount = 3;
  int32_t laserAmount = 3;
  int32_t megaBombAmount = 1;
  /// Upgrade levels at which a power-up gains one more use per level: with {3, 5}, a shield
  /// at "Shield" level 3 has one use more than its amount, at level 5 two (scene data).
  std::vector<int32_t> extraUseLevels;
  /// The power-ups on the ship.
  sw::Ref<Shield> shield;
  sw::Ref<Laser> laser;
  sw::Ref<MegaBomb> megaBomb;

  /// Writes the labels and adds the click listeners.
  void OnStart() override;
  void OnFrame() override;
  void OnDisable() override;

 private:
  void BulletTime(bool slow);
  /// One use for each of `extraUseLevels` that the statistic's level has reached.
  int32_t ExtraUses(std::string_view statName) const;
  void EnableShield();
  void EnableLaser();
  void EnableMegaBomb();
};

}  // namespace starward
