#include "game/level/DamageText.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace starward {

std::string FormatDamage(float damage) {
  // to_chars ignores the locale; "general" with precision 7 is printf's %.7g,
  // which drops trailing zeros.
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, damage, std::chars_format::general, 7);
  if (ec != std::errc{}) return {};
  return std::string(buf, end);
}

std::optional<float> ParseDamage(std::string_view name) {
  float value = 0;
  const char* first = name.data();
  const char* last = first + name.size();
  auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
  if (ec != std::errc{} || end != last || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace starward
