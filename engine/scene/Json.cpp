/*
 * Converts floats to and from their JSON form and holds the helpers for reading text, describing
 * values in error messages and freeing large documents. FloatJson and NonFiniteFloat are a pair: a
 * text that one writes for a non-finite value must be readable by the other, so change them
 * together.
 */
#include "engine/scene/Json.h"

#include "engine/io/Files.h"

#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace sw {

Json FloatJson(float value) {
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (std::isnan(value)) {
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    if (bits == kPlainNaNBits) return "NaN";
    char text[16];
    std::snprintf(text, sizeof text, "NaN(0x%08X)", bits);
    return text;
  }
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer - 1, value);
  if (ec != std::errc()) return static_cast<double>(value);
  *end = '\0';
  // Going through the decimal keeps the output short: 0.1f becomes the double 0.1, where a plain
  // cast would print 0.10000000149011612. The buffer keeps one byte back because to_chars writes
  // no terminator and strtod needs one.
  return std::strtod(buffer, nullptr);
}

std::optional<float> NonFiniteFloat(std::string_view text) {
  if (text == "Infinity") return std::numeric_limits<float>::infinity();
  if (text == "-Infinity") return -std::numeric_limits<float>::infinity();
  if (text == "NaN") return std::bit_cast<float>(kPlainNaNBits);
  uint32_t bits = 0;
  // Six characters of prefix, eight hex digits and the bracket make 15. All eight digits must
  // parse, and the bits must really be a NaN: 3F800000 is 1.0 and is refused.
  if (text.size() == 15 && text.starts_with("NaN(0x") && text.ends_with(")")) {
    auto [end, ec] = std::from_chars(text.data() + 6, text.data() + 14, bits, 16);
    if (ec == std::errc() && end == text.data() + 14) {
      const float f = std::bit_cast<float>(bits);
      if (std::isnan(f)) return f;
    }
  }
  return std::nullopt;
}

// The three dots count towards maxLength, which must be at least 3 or the subtraction wraps.
std::string JsonExcerpt(const Json& value, size_t maxLength) {
  std::string text = value.dump();
  if (text.size() > maxLength) text = text.substr(0, maxLength - 3) + "...";
  return text;
}

const char* JsonKindName(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "an integer";
    case Json::value_t::number_float:
      return "a number";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::array:
      return "a list";
    case Json::value_t::object:
      return "an object";
    default:
      return "a value";
  }
}

TextPosition PositionOf(std::string_view text, size_t offset) {
  TextPosition p;
  size_t end = std::min(offset, text.size());
  // A byte-order mark is no column of the first line.
  const size_t first = text.starts_with("\xEF\xBB\xBF") && end >= 3 ? 3 : 0;
  for (size_t i = first; i < end; ++i) {
    if (text[i] == '\n') {
      ++p.line;
      p.column = 1;
    } else {
      ++p.column;
    }
  }
  return p;
}

bool ReadTextFile(const std::string& path, std::string& out, std::string& error, size_t maxBytes) {
  error = ReadRegularFile(path, out, maxBytes);
  return error.empty();
}

// Each step frees one leaf or empty container, so no step destroys a deep subtree. [1,[2,3]] loses
// 3, 2, the emptied inner list, then 1.
bool FreeJsonSlice(Json& value, size_t budget) {
  for (; budget > 0; --budget) {
    if (!value.is_structured() || value.empty()) {
      value = nullptr;
      return true;
    }
    // Walk down the last elements to a container whose last element is a
    // leaf or empty, and drop that one.
    Json* node = &value;
    while (node->back().is_structured() && !node->back().empty()) node = &node->back();
    // Objects have pop_back too because ordered_json stores them as a vector.
    if (node->is_array())
      node->get_ref<Json::array_t&>().pop_back();
    else
      node->get_ref<Json::object_t&>().pop_back();
  }
  // The last step may have emptied the value just as the budget ran out.
  return !value.is_structured() || value.empty();
}

}  // namespace sw
