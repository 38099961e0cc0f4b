/*
 * Checks that a JSON document survives writing and reading, and that a file which cannot be used
 * is renamed rather than lost. The fixture collects the lines the reader reports, so a test can
 * tell a quiet result from a reported one; a missing file is quiet, a bad one gives one line.
 */
#include "engine/io/JsonFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/io/Files.h"
#include "tests/support/HeadlessRun.h"

namespace sw {
namespace {

namespace fs = std::filesystem;

// Plain stream access, independent of the functions under test, so the bytes on disk are seen and
// set directly.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void Write(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

class JsonFileTest : public ::testing::Test {
 protected:
  std::optional<nlohmann::ordered_json> ReadBack(const JsonFileCheck& check = {}) {
    // The callback appends to lines, which keeps growing over several reads until a test clears
    // it.
    return ReadJsonFile(
        file, [this](std::string_view line) { lines.emplace_back(line); }, check);
  }
  starward::test::TempDir dir{"starward-jsonfile"};
  fs::path file = dir.Path() / "doc.json";
  std::vector<std::string> lines;
};

TEST_F(JsonFileTest, AWrittenDocumentReadsBackWholeAndNoFileIsQuiet) {
  EXPECT_FALSE(ReadBack().has_value());
  EXPECT_TRUE(lines.empty());

  const nlohmann::ordered_json doc = {{"b", 1}, {"a", {true, "x"}}};
  WriteJsonFileAtomic(file, doc);
  EXPECT_EQ(Read(file).back(), '\n');
  ASSERT_EQ(ReadBack(), doc);
  EXPECT_EQ(ReadBack()->begin().key(), "b");  // the order it was written in
  EXPECT_TRUE(lines.empty());
}

TEST_F(JsonFileTest, AFileThatCannotBeUsedIsKeptAsideWithOneLine) {
  struct Case {
    const char* name;
    std::string text;
    const char* reason;  // part of the line
  } cases[] = {
      {"not JSON", "{\"a\": ", "parse error"},
      {"a list, not an object", "[1, 2]", "not a JSON object"},
      {"refused by its reader", "{\"a\": \"x\"}", "a is not a number"},
      {"too big", "{\"a\": \"" + std::string(kMaxJsonFileBytes, 'x') + "\"}", "doc.json"},
  };
  // Only short strings are refused here, so the oversized case, whose string is far longer than 10
  // characters, cannot be failed by this check and must be stopped by the size limit.
  const JsonFileCheck check = [](const nlohmann::ordered_json& d) {
    if (d.contains("a") && d["a"].is_string() && d["a"].get<std::string>().size() < 10)
      throw std::runtime_error("a is not a number");
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lines.clear();
    // Emptying the directory frees the name doc.json.corrupt; otherwise the second case would be
    // kept under a numbered name.
    fs::remove_all(dir.Path());
    fs::create_directories(dir.Path());
    Write(file, c.text);
    EXPECT_FALSE(ReadBack(check).has_value());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("doc.json could not be read ("), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("kept as doc.json.corrupt"), std::string::npos) << lines[0];
    EXPECT_FALSE(FileExists(file));
    EXPECT_EQ(Read(dir.Path() / "doc.json.corrupt"), c.text);  // nothing lost
  }
  // A second bad file never overwrites the first one kept.
  Write(file, "{");
  EXPECT_FALSE(ReadBack().has_value());
  EXPECT_TRUE(FileExists(dir.Path() / "doc.json.corrupt.1"));
}

}  // namespace
}  // namespace sw
