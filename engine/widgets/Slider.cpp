/*
 * Maps between a slider's value and its 0 to 1 position; normalized writes go through `SetValue`,
 * which holds the range, rounding and notification rules.
 */
#include "engine/widgets/Slider.h"

#include <algorithm>
#include <cmath>

namespace sw {

void Slider::SetValue(float v) {
  if (std::isnan(v)) return;
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  // In a range of 0.5 to 3.5, 3.5 rounds to 4 and is clamped back to 3; 0.2 to 0.8 holds no whole
  // number, so values there stay unrounded.
  if (wholeNumbers && std::ceil(lo) <= std::floor(hi))
    v = std::clamp(std::round(v), std::ceil(lo), std::floor(hi));
  if (v == value) return;
  value = v;
  onValueChanged.Invoke();
}

float Slider::NormalizedValue() const {
  if (maxValue == minValue) return 0;
  return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
  SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f));
}

}  // namespace sw
