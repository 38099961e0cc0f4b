#pragma once

// Line breaking for labels that wrap: the text breaks at every '\n' and, within
// a paragraph, before the first word that would make the line wider than the
// width given. A word wider than the width alone stands on a line of its own,
// overhanging. Lines are views into the text; nothing is allocated.

#include <string_view>

namespace sw {

/// Calls `line(std::string_view)` for each line of `text` in order; `measure(std::string_view)`
/// gives a piece's width in the units of `width`.
template <class Measure, class Line>
void WrapText(std::string_view text, float width, Measure&& measure, Line&& line) {
  for (;;) {
    const size_t nl = text.find('\n');
    const std::string_view paragraph = text.substr(0, nl);
    size_t start = 0, end = 0, pos = 0;
    bool any = false;  // whether [start, end) holds a word yet
    for (;;) {
      size_t wordEnd = paragraph.find(' ', pos);
      if (wordEnd == std::string_view::npos) wordEnd = paragraph.size();
      if (any && measure(paragraph.substr(start, wordEnd - start)) > width) {
        line(paragraph.substr(start, end - start));
        start = pos;
      }
      end = wordEnd;
      any = true;
      if (wordEnd >= paragraph.size()) break;
      pos = wordEnd + 1;
    }
    line(paragraph.substr(start, end - start));
    if (nl == std::string_view::npos) return;
    text.remove_prefix(nl + 1);
  }
}

}  // namespace sw
