#pragma once

// The device's vibration motor, as the game sees it: whether there is one,
// and a buzz of a given length and strength. A platform installs its
// implementation in `World::GetServices()` under this type: the browser's
// vibration call, on the desktop a haptic device that SDL finds, headless a
// recorder. Where there is none, `NullHaptics` answers and does nothing, so
// game code never asks which one it got.

namespace sw {

class World;

class Haptics {
 public:
  virtual ~Haptics() = default;

  /// Whether a buzz can be felt here; false on a device without a motor.
  virtual bool Available() const = 0;
  /// A buzz of `seconds` (real time) at `strength` 0 to 1; returns at once. Nothing where
  /// unavailable.
  virtual void Vibrate(float seconds, float strength) = 0;

  /// The installed service; a `NullHaptics` is installed first when there is none.
  static Haptics& Of(World& world);
};

/// No motor: never available, every buzz does nothing.
class NullHaptics final : public Haptics {
 public:
  bool Available() const override { return false; }
  void Vibrate(float, float) override {}
};

}  // namespace sw
