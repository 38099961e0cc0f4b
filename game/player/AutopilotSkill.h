#pragma once

// How well the autopilot plays. The perfect player sees the world as it is each frame and puts
// its finger exactly where it chose; a person reacts late, aims roughly, rethinks the plan only
// now and then, and may never think of the power-ups. The four named people below are what the
// levels' balance is measured with (docs/levels.md).

#include <optional>
#include <string>
#include <string_view>

namespace starward {

struct AutopilotSkill {
  /// Real seconds between choosing a spot and the finger getting there.
  float reactionDelay = 0;
  /// Standard deviation, in world units on the ship's plane, of where the finger lands around
  /// the chosen spot; drawn once per plan.
  float aimNoise = 0;
  /// Plans per real second; 0 plans every frame.
  float replanRate = 0;
  /// Whether it lifts the finger to use the shield, the laser and the mega bomb.
  bool usePowerUps = true;
  /// Enemies lined up ahead that make it fire the laser: the perfect player waits for three, a
  /// person fires at two.
  int laserLine = 3;

  /// The perfect player: every frame, no delay, no noise, power-ups used.
  bool Perfect() const {
    return reactionDelay <= 0 && aimNoise <= 0 && replanRate <= 0 && usePowerUps && laserLine == 3;
  }

  /// "perfect" (the default), "sharp", "average", "casual" or "poor"; nothing for another name.
  static std::optional<AutopilotSkill> Named(std::string_view name);
  /// The names Named knows, for messages: "perfect, sharp, average, casual, poor".
  static std::string Names();
};

}  // namespace starward
