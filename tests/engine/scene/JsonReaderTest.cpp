/*
 * Tests JsonReader against the general parser, Json::parse: the same text must give an equal
 * document, whether read in one call or in steps. Broken text must throw a JsonSyntaxError whose
 * message says what was found and whose offset says where. The last test covers a leading
 * byte-order mark, in both ways of reading and in the column of an error.
 */
#include "engine/scene/JsonReader.h"

#include <gtest/gtest.h>

#include <string>

namespace sw {
namespace {

TEST(JsonReader, ReadsWhatTheGeneralParserReads) {
  const char* text =
      R"({"a": [1, -2, 18446744073709551615, 1.5, -0.25e-3, 1E2, 99999999999999999999],
    "s": "tab\t \"q\" \\ \/ \u00e9 \ud83d\ude00", "t": true, "f": false, "n": null,
    "o": {"nested": [[], {}]}, "empty": ""})";
  EXPECT_EQ(JsonReader::Parse(text), Json::parse(text));
  Json j = JsonReader::Parse(text);
  // 18446744073709551615 is the largest unsigned 64-bit value, too big for a signed one, so it
  // must be kept as unsigned.
  EXPECT_TRUE(j["a"][2].is_number_unsigned());
  EXPECT_TRUE(j["a"][6].is_number_float());  // beyond 64 bits
  EXPECT_EQ(j.begin().key(), "a");           // key order kept
}

TEST(JsonReader, ReadingInStepsGivesTheSameDocument) {
  std::string text = R"({"$schema": "x", "entities": [)";
  for (int i = 0; i < 50; ++i)
    text +=
        (i ? "," : "") + std::string(R"({"name": "E)") + std::to_string(i) + R"(", "c": [1, 2]})";
  text += R"(], "survivors": []})";
  JsonReader reader(text);
  // Starts at 1 because the loop does not count the call that finishes. An entry with its comma
  // takes up to 29 characters, and the whole text about 1,490, so at 64 a step well over 10 steps
  // are needed.
  int steps = 1;
  while (!reader.Step(64)) ++steps;
  EXPECT_GT(steps, 10);  // two or three entities a step
  EXPECT_EQ(reader.Document(), Json::parse(text));
}

TEST(JsonReader, MistakesNameTheByteWhereTheyAre) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"a": 1,})", "unexpected '}'; expected a key in double quotes"},
      {R"({"a": 1 "b": 2})", "unexpected '\"'; expected ',' or '}'"},
      {R"({"a": 1, "a": 2})", "the key 'a' appears twice"},
      {R"({"x": {"a": 1, "a": 2}})", "the key 'a' appears twice"},
      {R"([1, 2)", "unexpected end; expected ',' or ']'"},
      {R"({"a": tru})", "unexpected 't'; expected a value"},
      {R"({"a": 01})", "unexpected '1'; expected ',' or '}'"},
      {R"({"a": "x)", "a string is not closed"},
      {R"({"a": "\q"})", "an unknown escape in a string"},
      {R"({"a": "\ud800"})", "a lone UTF-16 surrogate"},
      {R"({"a": 1e999})", "the number is out of range"},
      {R"({} x)", "unexpected 'x'; expected the end of the text"},
      // Bytes past ASCII or below space, outside a string, each said for what it is.
      {"{\"a\": \x01}", "unexpected control character 0x01; expected a value"},
      {"{\"a\": 1\x7f}", "unexpected control character 0x7F; expected ',' or '}'"},
      {"{\"a\": \xC3\xA9}", "unexpected '\xC3\xA9' outside a string (only ASCII may stand"},
      {"{\"a\": \xFF}", "unexpected byte 0xFF, which is not UTF-8 text; expected a value"},
      {"\xFF\xFE{", "unexpected byte 0xFF (a UTF-16 byte-order mark: the file is UTF-16"},
      {"{} \xEF\xBB\xBF", "unexpected '\xEF\xBB\xBF' outside a string"},
  };
  for (const auto& [text, message] : cases) {
    try {
      JsonReader::Parse(text);
      ADD_FAILURE() << "no error for " << text;
    } catch (const JsonSyntaxError& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << text << ": " << e.what();
      // An offset equal to the length is allowed: text that ends too early, such as "[1, 2", has
      // its mistake just past the last byte.
      EXPECT_LE(e.Offset(), std::string(text).size());
    }
  }
  try {
    JsonReader::Parse(R"({"a": 1, "a": 2})");
  } catch (const JsonSyntaxError& e) {
    // Offsets count from 0: the first key's quote is at 1, its value at 6, the comma at 7 and the
    // second key's quote at 9.
    EXPECT_EQ(e.Offset(), 9u);  // the second key
  }
  // The brackets balance, so the text is well formed and has to be refused for its depth alone.
  EXPECT_THROW(JsonReader::Parse(std::string(1000, '[') + std::string(1000, ']')), JsonSyntaxError);
}

TEST(JsonReader, ALeadingByteOrderMarkIsSkipped) {
  const std::string text = "\xEF\xBB\xBF{\"entities\": [{\"name\": \"A\"}]}";
  // The mark is three bytes long, so substr(3) gives the general parser the same text without it.
  EXPECT_EQ(JsonReader::Parse(text), Json::parse(text.substr(3)));
  JsonReader reader(text);
  while (!reader.Step(4)) {
  }
  EXPECT_EQ(reader.Document(), Json::parse(text.substr(3)));
  // Columns count from after the mark, as an editor shows them.
  try {
    JsonReader::Parse("\xEF\xBB\xBF{x}");
    ADD_FAILURE();
  } catch (const JsonSyntaxError& e) {
    // PositionOf gets the text with its mark, as the reader did; '{' is then column 1 and 'x'
    // column 2.
    EXPECT_EQ(PositionOf("\xEF\xBB\xBF{x}", e.Offset()).column, 2u);
  }
}

}  // namespace
}  // namespace sw
