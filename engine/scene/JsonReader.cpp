/*
 * Reads JSON text into a Json document by recursive descent over one shared cursor, pos_, which
 * also supplies the byte offset in errors. Step drives a state machine for the outermost object
 * and can stop between its members, or between the elements of a list held directly in it; Parse
 * runs the same machine without a limit. Below that level ParseValue picks a parser from the next
 * byte, and ParseObject and ParseArray call back into it with a growing depth. Each of these
 * parsers starts with the cursor on its first byte and leaves it just past what it read.
 */
#include "engine/scene/JsonReader.h"

#include <charconv>
#include <cstdint>
#include <cstdio>

#include "engine/io/nrbf/Utf8.h"

namespace sw {
namespace {

// Deep enough for any scene; shallow enough that hostile input cannot
// overflow the stack.
constexpr int kMaxDepth = 256;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Splits the code point into six-bit groups behind a lead byte that tells the length: 0xE9 becomes
// C3 A9, and 0x1F600 becomes F0 9F 98 80. The input is not checked here; ParseString has already
// refused lone surrogates, and a surrogate pair reaches 0x10FFFF at most.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

Json JsonReader::Parse(std::string_view text) {
  JsonReader reader(text);
  // The largest size_t as budget keeps the loop running until the state is Done or an exception
  // leaves it.
  reader.Step(static_cast<size_t>(-1));
  // A member of a local object is not moved implicitly, so without std::move the whole document
  // would be copied.
  return std::move(reader.document_);
}

void JsonReader::Fail(const std::string& what) const {
  throw JsonSyntaxError(pos_, what);
}

void JsonReader::Unexpected(const char* expected) const {
  // DescribeByteAt indexes the text directly, so the end of the text has to be handled first.
  if (pos_ >= text_.size())
    throw JsonSyntaxError(pos_, std::string("unexpected end; expected ") + expected);
  throw JsonSyntaxError(pos_, "unexpected " + DescribeByteAt(pos_) + "; expected " + expected);
}

std::string JsonReader::DescribeByteAt(size_t at) const {
  const auto c = static_cast<unsigned char>(text_[at]);
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", c);
  if (c >= 0x20 && c < 0x7f) return std::string("'") + static_cast<char>(c) + "'";
  if (c < 0x20 || c == 0x7f) return std::string("control character ") + hex;
  // Past ASCII: JSON allows such text only inside a string.
  if (at == 0 && (text_.starts_with("\xFF\xFE") || text_.starts_with("\xFE\xFF")))
    return std::string("byte ") + hex +
           " (a UTF-16 byte-order mark: the file is UTF-16; save it as UTF-8)";
  // Near the end of the text substr returns fewer than four bytes, so a sequence cut off there
  // fails the size test below and is reported as a single byte.
  const std::string_view rest = text_.substr(at, 4);
  // The lead byte suggests the length: 0xC3 gives 2 and 0xE2 gives 3, while a continuation byte
  // such as 0x80 gives 1 and goes to the hexadecimal message. The ranges are loose (0xFF gives 4),
  // so the sequence must still pass FirstInvalidUtf8 before it is quoted.
  const size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  if (length > 1 && rest.size() >= length &&
      nrbf::FirstInvalidUtf8(rest.substr(0, length)) == std::string_view::npos)
    return "'" + std::string(rest.substr(0, length)) +
           "' outside a string (only ASCII may stand outside double quotes)";
  return std::string("byte ") + hex + ", which is not UTF-8 text";
}

void JsonReader::SkipSpace() {
  while (pos_ < text_.size()) {
    char c = text_[pos_];
    if (c != ' ' && c != '\n' && c != '\r' && c != '\t') return;
    ++pos_;
  }
}

// The '\0' returned at the end matches no JSON token, so callers can compare without a bounds
// check. A real NUL byte in the text looks the same; where the difference matters, compare pos_
// with the size.
char JsonReader::Peek() {
  return pos_ < text_.size() ? text_[pos_] : '\0';
}

void JsonReader::Expect(char c, const char* what) {
  if (Peek() != c || pos_ >= text_.size()) Unexpected(what);
  ++pos_;
}

// Each pass of the loop handles one unit: the opening, a key with its value, one list element, or
// the punctuation after a value. State lives in members, so the next call resumes where this one
// stopped.
bool JsonReader::Step(size_t budget) {
  const size_t start = pos_;
  auto insert = [&](std::string key, size_t keyAt, Json value) -> Json& {
    auto& object = document_.get_ref<Json::object_t&>();
    auto [it, added] = object.emplace(std::move(key), std::move(value));
    // The message uses it->first because key may already have been moved from, even though nothing
    // was inserted. keyAt points at the opening quote of the second key.
    if (!added) throw JsonSyntaxError(keyAt, "the key '" + it->first + "' appears twice");
    return it->second;
  };
  // The budget is tested only between units, so a call can overshoot. With a budget of 1000 and
  // elements of about 400 bytes it stops after the third, near 1200.
  while (state_ != State::Done && pos_ - start < budget) {
    switch (state_) {
      case State::Start:
        SkipSpace();
        // A document that is not an object has no members to step through, so it is read whole in
        // this one pass.
        if (Peek() != '{') {
          document_ = ParseValue(0);
          SkipSpace();
          if (pos_ < text_.size()) Unexpected("the end of the text");
          state_ = State::Done;
          break;
        }
        ++pos_;
        document_ = Json::object();
        SkipSpace();
        if (Peek() == '}') {
          ++pos_;
          SkipSpace();
          if (pos_ < text_.size()) Unexpected("the end of the text");
          state_ = State::Done;
        } else {
          state_ = State::Key;
        }
        break;
      case State::Key: {
        SkipSpace();
        size_t keyAt = pos_;
        if (Peek() != '"') Unexpected("a key in double quotes");
        std::string key = ParseString();
        SkipSpace();
        Expect(':', "':'");
        SkipSpace();
        if (Peek() == '[') {
          ++pos_;
          // The empty list goes into the document first and is filled in place. The pointer stays
          // good because no other key is inserted until the list closes. A repeated key is thus
          // reported before its elements are read.
          streamed_ = &insert(std::move(key), keyAt, Json::array());
          firstElement_ = true;
          state_ = State::Streaming;
        } else {
          // Depth counts from the outermost object at 0, so its members are at 1 and the elements
          // of a streamed list at 2, matching what ParseObject and ParseArray would pass down.
          insert(std::move(key), keyAt, ParseValue(1));
          state_ = State::AfterValue;
        }
        break;
      }
      case State::Streaming:
        SkipSpace();
        // The closing bracket is accepted only before a comma is consumed. In "[1,]" the comma is
        // taken, then ParseValue meets ']' and fails.
        if (Peek() == ']') {
          ++pos_;
          streamed_ = nullptr;
          state_ = State::AfterValue;
          break;
        }
        if (!firstElement_) {
          Expect(',', "',' or ']'");
          SkipSpace();
        }
        firstElement_ = false;
        streamed_->get_ref<Json::array_t&>().push_back(ParseValue(2));
        break;
      case State::AfterValue:
        SkipSpace();
        if (Peek() == ',') {
          ++pos_;
          state_ = State::Key;
        } else if (Peek() == '}' && pos_ < text_.size()) {
          ++pos_;
          SkipSpace();
          if (pos_ < text_.size()) Unexpected("the end of the text");
          state_ = State::Done;
        } else {
          Unexpected("',' or '}'");
        }
        break;
      case State::Done:
        break;
    }
  }
  return state_ == State::Done;
}

Json JsonReader::ParseValue(int depth) {
  // Depth grows by one per nested object or list, and checking here covers both, since their
  // contents come back through this method.
  if (depth > kMaxDepth) Fail("the document nests deeper than " + std::to_string(kMaxDepth));
  SkipSpace();
  switch (Peek()) {
    case '{':
      return ParseObject(depth);
    case '[':
      return ParseArray(depth);
    case '"':
      return ParseString();
    case 't':
      ParseLiteral("true");
      return true;
    case 'f':
      ParseLiteral("false");
      return false;
    case 'n':
      ParseLiteral("null");
      return nullptr;
    default:
      if (Peek() == '-' || IsDigit(Peek())) return ParseNumber();
      Unexpected("a value");
  }
}

Json JsonReader::ParseObject(int depth) {
  ++pos_;  // '{'
  Json result = Json::object();
  auto& object = result.get_ref<Json::object_t&>();
  SkipSpace();
  // The empty object is handled apart because the loop insists on a key, which is also what
  // refuses a trailing comma.
  if (Peek() == '}') {
    ++pos_;
    return result;
  }
  for (;;) {
    SkipSpace();
    size_t keyAt = pos_;
    if (Peek() != '"') Unexpected("a key in double quotes");
    std::string key = ParseString();
    SkipSpace();
    Expect(':', "':'");
    Json value = ParseValue(depth + 1);
    auto [it, added] = object.emplace(std::move(key), std::move(value));
    if (!added) throw JsonSyntaxError(keyAt, "the key '" + it->first + "' appears twice");
    SkipSpace();
    if (Peek() == ',') {
      ++pos_;
      continue;
    }
    Expect('}', "',' or '}'");
    return result;
  }
}

Json JsonReader::ParseArray(int depth) {
  ++pos_;  // '['
  Json result = Json::array();
  auto& array = result.get_ref<Json::array_t&>();
  SkipSpace();
  if (Peek() == ']') {
    ++pos_;
    return result;
  }
  for (;;) {
    array.push_back(ParseValue(depth + 1));
    SkipSpace();
    if (Peek() == ',') {
      ++pos_;
      continue;
    }
    Expect(']', "',' or ']'");
    return result;
  }
}

std::string JsonReader::ParseString() {
  ++pos_;  // opening quote
  std::string out;
  for (;;) {
    // Plain bytes are gathered as a run and appended at once. A run ends at a quote, a backslash
    // or a control byte; these are ASCII, so the split cannot fall inside a valid multi-byte
    // character.
    size_t run = pos_;
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20) break;
      ++pos_;
    }
    const std::string_view raw = text_.substr(run, pos_ - run);
    if (const size_t bad = nrbf::FirstInvalidUtf8(raw); bad != std::string_view::npos) {
      // Moves the cursor back to the offending byte, since Fail reports pos_.
      pos_ = run + bad;
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(raw[bad]));
      Fail(std::string("text that is not UTF-8 (byte ") + hex + ")");
    }
    out.append(raw);
    if (pos_ >= text_.size()) Fail("a string is not closed");
    char c = text_[pos_];
    if (c == '"') {
      ++pos_;
      return out;
    }
    // The scan stops at three kinds of byte; with the quote and the backslash excluded, this one
    // is a control character.
    if (c != '\\') Fail("a control character inside a string (write \\n, \\t...)");
    ++pos_;
    char e = Peek();
    ++pos_;
    switch (e) {
      case '"':
        out += '"';
        break;
      case '\\':
        out += '\\';
        break;
      case '/':
        out += '/';
        break;
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'u': {
        auto hex4 = [&]() -> uint32_t {
          // Checked before the pointers are formed, so from_chars cannot read past the text.
          if (pos_ + 4 > text_.size()) Fail("\\u needs four hexadecimal digits");
          uint32_t v = 0;
          auto [end, ec] = std::from_chars(text_.data() + pos_, text_.data() + pos_ + 4, v, 16);
          // from_chars stops quietly at the first byte that is not a hexadecimal digit, so "12G4"
          // is caught only by comparing the end pointer.
          if (ec != std::errc() || end != text_.data() + pos_ + 4)
            Fail("\\u needs four hexadecimal digits");
          pos_ += 4;
          return v;
        };
        uint32_t cp = hex4();
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          if (text_.substr(pos_, 2) != "\\u") Fail("a lone UTF-16 surrogate in \\u");
          pos_ += 2;
          uint32_t low = hex4();
          if (low < 0xDC00 || low > 0xDFFF) Fail("a lone UTF-16 surrogate in \\u");
          cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
          Fail("a lone UTF-16 surrogate in \\u");
        }
        AppendUtf8(out, cp);
        break;
      }
      default:
        // Steps back so the error points at the character after the backslash. A backslash that
        // ends the text also arrives here, through the '\0' from Peek.
        --pos_;
        Fail("an unknown escape in a string");
    }
  }
}

// Walks the JSON grammar first and converts afterwards, because from_chars alone would take forms
// that JSON forbids, such as "01" or "1.".
Json JsonReader::ParseNumber() {
  size_t start = pos_;
  bool integral = true;
  if (Peek() == '-') ++pos_;
  // A leading zero stands alone: "01" is read as 0, and the caller then fails on the '1'.
  if (Peek() == '0') {
    ++pos_;
  } else if (IsDigit(Peek())) {
    while (IsDigit(Peek())) ++pos_;
  } else {
    Unexpected("a digit");
  }
  if (Peek() == '.') {
    integral = false;
    ++pos_;
    if (!IsDigit(Peek())) Unexpected("a digit after '.'");
    while (IsDigit(Peek())) ++pos_;
  }
  if (Peek() == 'e' || Peek() == 'E') {
    integral = false;
    ++pos_;
    if (Peek() == '+' || Peek() == '-') ++pos_;
    if (!IsDigit(Peek())) Unexpected("a digit in the exponent");
    while (IsDigit(Peek())) ++pos_;
  }
  const char* first = text_.data() + start;
  const char* last = text_.data() + pos_;
  // Whole numbers stay exact as int64_t when negative and uint64_t otherwise. One too large for
  // its type, such as 18446744073709551616, falls through and becomes a double.
  if (integral) {
    if (*first == '-') {
      int64_t v = 0;
      if (auto r = std::from_chars(first, last, v); r.ec == std::errc()) return v;
    } else {
      uint64_t v = 0;
      if (auto r = std::from_chars(first, last, v); r.ec == std::errc()) return v;
    }
  }
  double d = 0;
  auto r = std::from_chars(first, last, d);
  if (r.ec == std::errc::result_out_of_range) {
    // Points the error at the first byte of the number, as in 1e999, instead of the byte after it.
    pos_ = start;
    Fail("the number is out of range");
  }
  return d;
}

void JsonReader::ParseLiteral(std::string_view word) {
  // The cursor has not moved on a mismatch, so "tru" is reported at its 't'. Letters after a full
  // match, as in "trueish", are left for the caller to refuse.
  if (text_.substr(pos_, word.size()) != word) Unexpected("a value");
  pos_ += word.size();
}

}  // namespace sw
