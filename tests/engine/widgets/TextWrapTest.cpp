// Line breaking of wrapping labels, with every character one unit wide.

#include "engine/widgets/TextWrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sw {
namespace {

std::vector<std::string> Wrap(std::string_view text, float width) {
  std::vector<std::string> lines;
  WrapText(
      text, width, [](std::string_view piece) { return static_cast<float>(piece.size()); },
      [&lines](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

TEST(TextWrap, BreaksBeforeTheWordThatWouldOverflowAndAtEveryNewline) {
  struct Case {
    const char* text;
    float width;
    std::vector<std::string> lines;
  } cases[] = {
      {"", 10, {""}},
      {"short", 10, {"short"}},
      {"exactly ten", 11, {"exactly ten"}},                     // a line as wide as the rect fits
      {"one two three four", 9, {"one two", "three", "four"}},  //
      {"overlongword and", 5, {"overlongword", "and"}},         // a long word stands alone
      {"a\nb c", 10, {"a", "b c"}},                             //
      {"a\n\nb", 10, {"a", "", "b"}},                           // an empty paragraph keeps its line
  };
  for (const Case& c : cases) EXPECT_EQ(Wrap(c.text, c.width), c.lines) << c.text;
}

}  // namespace
}  // namespace sw
