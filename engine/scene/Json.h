#pragma once

// The JSON document type of scene files, dumps and schemas, and the number
// formatting that keeps them byte-identical from run to run.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace sw {

/// Objects keep their keys in insertion order, so what we write reads in the
/// order the registry declares it.
using Json = nlohmann::ordered_json;

/// A float as the shortest decimal that reads back to the same float, held as
/// the double of that decimal so that printing it gives those digits again.
/// JSON has no spelling for non-finite values, so they are written as text that
/// reads back bit for bit: "Infinity", "-Infinity", "NaN" (the plain quiet NaN,
/// bits 0x7FC00000) or "NaN(0xXXXXXXXX)" with the bits of any other NaN.
Json FloatJson(float value);
inline constexpr uint32_t kPlainNaNBits = 0x7FC00000u;
/// The value of one of FloatJson's texts for a non-finite float, or nothing.
std::optional<float> NonFiniteFloat(std::string_view text);

/// A short, one-line rendering of a value for error messages.
std::string JsonExcerpt(const Json& value, size_t maxLength = 40);

/// "a number", "a string", "an object"... for "expected X, got Y" messages.
const char* JsonKindName(const Json& value);

/// The 1-based line and column of byte `offset` in `text`.
struct TextPosition {
  size_t line = 1;
  size_t column = 1;
};
TextPosition PositionOf(std::string_view text, size_t offset);

/// Frees up to `budget` nodes of `value`, deepest last ones first; true once
/// nothing is left. A large document can so be freed over several frames.
bool FreeJsonSlice(Json& value, size_t budget);

/// The most a scene, template, data file, input timeline or recording may hold: far beyond any
/// the game has, and a bound on what a wrong path (a device, a runaway file) can cost.
inline constexpr size_t kMaxTextFileBytes = size_t{64} << 20;

/// The whole regular file as text; false, with `error` saying why, when it cannot be read, is
/// not a regular file (a directory, a pipe, a device) or holds more than `maxBytes`.
bool ReadTextFile(const std::string& path, std::string& out, std::string& error,
                  size_t maxBytes = kMaxTextFileBytes);

}  // namespace sw
