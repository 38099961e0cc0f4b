#pragma once

// Words and numbers of the line-based input files (input timelines and
// recordings), read the same way in both.

#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

namespace sw::input_text {

/// `s` without spaces, tabs and a carriage return at either end.
inline std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

/// The next word of `rest`, which moves on past it; empty at the end.
inline std::string_view NextWord(std::string_view& rest) {
  rest = Trim(rest);
  size_t end = rest.find_first_of(" \t");
  std::string_view word = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
  return word;
}

/// A finite number making up the whole word.
inline bool ToNumber(std::string_view word, double& out) {
  if (word.empty()) return false;
  std::string s(word);
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size() && std::isfinite(out);
}

}  // namespace sw::input_text
