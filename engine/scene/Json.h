#pragma once

// The JSON document type of scene files, dumps and schemas, and the number
// formatting that keeps them byte-identical from run to run.

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace sw {

/// Objects keep their keys in insertion order, so what we write reads in the
/// order the registry declares it.
using Json = nlohmann::ordered_json;

/// A float as the shortest decimal that reads back to the same float, held as
/// the double of that decimal so that printing it gives those digits again.
/// Non-finite values become null (JSON has no spelling for them).
Json FloatJson(float value);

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

/// The whole file as text; false when it cannot be opened or read.
bool ReadTextFile(const std::string& path, std::string& out, std::string& error);

}  // namespace sw
