#pragma once

#include "engine/core/EventList.h"
#include "engine/math/Color.h"
#include "engine/widgets/Control.h"

namespace sw {

/// A horizontal bar showing `value` between `minValue` (left) and `maxValue`
/// (right). While interactable, a touch that goes down on it drags the value
/// to the touch's position until it lifts.
class Slider : public Control {
 public:
  float minValue = 0;
  float maxValue = 1;
  /// Set directly or through `SetValue`; drawn clamped to the range.
  float value = 0;
  /// Whether values are rounded to whole numbers.
  bool wholeNumbers = false;
  /// Runs when `SetValue` or a drag changes the value.
  EventList onValueChanged;
  /// Looks: a graphic on the slider's entity draws the track; over it the part
  /// up to the value is drawn in `fillColor` and a square handle of the track's
  /// height in `handleColor` (both tinted like the track).
  Color fillColor{0.35f, 0.65f, 1.0f, 1};
  Color handleColor = Color::White();

  /// Clamps `v` to the range (rounding it for whole numbers) and stores it;
  /// runs `onValueChanged` if that changes the value.
  void SetValue(float v);
  /// Where the value lies in the range, 0 to 1 (0 for an empty range).
  float NormalizedValue() const;
  void SetNormalizedValue(float t);
};

}  // namespace sw
