#pragma once

namespace sw {

/// A value that is either one constant or drawn from a range, such as a
/// particle's start size. A constant is a range whose ends are equal.
struct MinMaxFloat {
  float min = 1, max = 1;

  constexpr MinMaxFloat() = default;
  constexpr MinMaxFloat(float constant) : min(constant), max(constant) {}
  constexpr MinMaxFloat(float min_, float max_) : min(min_), max(max_) {}

  constexpr bool IsConstant() const { return min == max; }
  /// The value a single-number reading takes: the constant, or a range's upper end.
  constexpr float Constant() const { return max; }
  /// The value at `t` from 0 (min) to 1 (max); backends pass their own random t.
  constexpr float At(float t) const { return min + (max - min) * t; }
  constexpr bool operator==(const MinMaxFloat&) const = default;
};

}  // namespace sw
