/*
 * Checks the conversion between a damage value and the text that serves as a bullet's name.
 * FormatDamage writes the text, and ParseDamage reads it back or gives an empty optional, so the
 * two must agree under any process locale.
 */
#include <gtest/gtest.h>

#include <limits>
#include <locale>
#include <optional>
#include <string>

#include "game/level/DamageText.h"

namespace starward {
namespace {

TEST(DamageText, WritesSevenSignificantDigitsWithoutTrailingZeros) {
  struct Case {
    float damage;
    const char* text;
  };
  for (const Case& c :
       {Case{2.5f, "2.5"}, Case{10, "10"}, Case{0.1f, "0.1"}, Case{1, "1"},
        Case{1.0f / 3, "0.3333333"}, Case{123456.7f, "123456.7"}, Case{1234567.8f, "1234568"},
        Case{-4, "-4"}, Case{0, "0"}, Case{12345678, "1.234568e+07"}, Case{0.00001f, "1e-05"}})
    EXPECT_EQ(FormatDamage(c.damage), c.text) << c.damage;
}

TEST(DamageText, ReadsBackWhatItWritesAndNothingElse) {
  for (float d : {2.5f, 10.0f, 0.1f, 1.0f / 3, 500.0f, 12345678.0f, 0.00001f, -4.0f}) {
    std::optional<float> back = ParseDamage(FormatDamage(d));
    ASSERT_TRUE(back.has_value()) << d;
    // Writing can lose digits: 12345678 becomes 1.234568e+07, which reads as 12345680. The result
    // is therefore compared with the text's value, not with d.
    EXPECT_EQ(*back, std::stof(FormatDamage(d)));
    EXPECT_EQ(FormatDamage(*back), FormatDamage(d));
  }
  EXPECT_EQ(ParseDamage("2.5"), 2.5f);
  EXPECT_EQ(ParseDamage("7"), 7.0f);
  // 1e39 is well formed but exceeds the largest float, about 3.4e38.
  for (const char* bad : {"", "Bullet", "2,5", " 2.5", "2.5 ", "+2.5", "2.5x", "0x10", "inf", "nan",
                          "1e39", "Bullet(Clone)"})
    EXPECT_FALSE(ParseDamage(bad).has_value()) << '"' << bad << '"';
  constexpr float kInf = std::numeric_limits<float>::infinity();
  EXPECT_FALSE(ParseDamage(FormatDamage(kInf)).has_value());
}

// A process whose locale writes decimals with a comma must still agree with itself.
TEST(DamageText, IgnoresTheProcessLocale) {
  struct CommaDecimals : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
  };
  // The locale takes ownership of the facet, so there is no delete.
  const std::locale before =
      std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
  const std::string text = FormatDamage(2.5f);
  const std::optional<float> back = ParseDamage("2.5");
  // Restored before the checks, so that later tests run under the earlier locale.
  std::locale::global(before);
  EXPECT_EQ(text, "2.5");
  EXPECT_EQ(back, 2.5f);
}

}  // namespace
}  // namespace starward
