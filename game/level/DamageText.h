#pragma once

// A bullet carries its damage as the text of its entity name: the gun writes
// it with FormatDamage and the struck HealthSystem reads it with ParseDamage.
// The notation is fixed, not the process locale's, so both sides always agree:
// "." as the decimal point, at most seven significant digits, no trailing
// zeros, an exponent only for very large or small values ("2.5", "10",
// "1e+07").

#include <optional>
#include <string>
#include <string_view>

namespace starward {

/// The damage as a bullet's name. NaN and infinities give "nan" / "inf",
/// which ParseDamage refuses.
std::string FormatDamage(float damage);

/// The damage a bullet's name carries, or none when the whole name is not a
/// finite decimal number in FormatDamage's notation (no spaces, no "+", no
/// ",", nothing after the number).
std::optional<float> ParseDamage(std::string_view name);

}  // namespace starward
