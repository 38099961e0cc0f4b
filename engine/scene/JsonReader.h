#pragma once

// A JSON reader for scene files: strict JSON into the document type the
// loader uses, several times faster than the general-purpose parser because it
// reads straight from the text with no per-character indirection. It also
// rejects a key written twice in one object, which would otherwise silently
// drop a designer's value.
//
// It can read a document in steps: the elements of a top-level list (the
// scene's entities) are read one at a time, so an asynchronous load on the
// main thread can spread parsing over frames, one slice of bytes per frame.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Json.h"

namespace sw {

/// Malformed JSON; `Offset()` is the byte where the problem was found.
class JsonSyntaxError : public std::runtime_error {
 public:
  JsonSyntaxError(size_t offset, const std::string& what)
      : std::runtime_error(what), offset_(offset) {}
  size_t Offset() const { return offset_; }

 private:
  size_t offset_;
};

class JsonReader {
 public:
  /// `text` must outlive the reader. A UTF-8 byte-order mark at its start, which some editors
  /// write, is skipped.
  explicit JsonReader(std::string_view text)
      : text_(text), pos_(text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0) {}

  static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

  /// The whole text as one value; throws JsonSyntaxError.
  static Json Parse(std::string_view text);

  /// Reads on until at least `budget` more bytes are consumed or the document
  /// is complete (true). Lists directly inside the top-level object are read
  /// element by element; anything else is read whole.
  bool Step(size_t budget);
  size_t Consumed() const { return pos_; }
  /// The document, once Step has returned true.
  Json& Document() { return document_; }

 private:
  Json ParseValue(int depth);
  Json ParseObject(int depth);
  Json ParseArray(int depth);
  std::string ParseString();
  Json ParseNumber();
  void ParseLiteral(std::string_view word);
  void SkipSpace();
  char Peek();
  void Expect(char c, const char* what);
  [[noreturn]] void Fail(const std::string& what) const;
  /// The byte at `at` for a message: "'x'", "control character 0x07", "'é' outside a string
  /// (...)", "byte 0xFF, which is not UTF-8 text".
  std::string DescribeByteAt(size_t at) const;
  [[noreturn]] void Unexpected(const char* expected) const;

  std::string_view text_;
  size_t pos_ = 0;

  // Stepwise reading of a top-level object.
  enum class State { Start, Key, Streaming, AfterValue, Done };
  State state_ = State::Start;
  Json document_;
  Json* streamed_ = nullptr;  // the top-level list being read element by element
  bool firstElement_ = true;
};

}  // namespace sw
