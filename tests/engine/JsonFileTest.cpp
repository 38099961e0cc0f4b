#include "engine/io/JsonFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>

#include "engine/io/Files.h"
#include "tests/support/HeadlessRun.h"

namespace sw {
namespace {

namespace fs = std::filesystem;

class JsonFileTest : public ::testing::Test {
 protected:
  JsonFileTest() : dir("starward-json-file") { SetDataDirectory(dir.Path()); }
  ~JsonFileTest() override { SetDataDirectory({}); }

  void WriteRaw(const std::string& text) { std::ofstream(dir.Path() / "prefs.json") << text; }
  /// Reads prefs.json, taking its "volume" only when it is a number.
  JsonFileRead Read() {
    return ReadJsonFile(
        "prefs.json", [this](const JsonDocument& doc) { volume = doc.at("volume").get<double>(); });
  }

  starward::test::TempDir dir;
  double volume = -1;
};

TEST_F(JsonFileTest, AMissingFileIsNoProblemAndAWrittenOneReadsBack) {
  JsonFileRead r = Read();
  EXPECT_FALSE(r.loaded);
  EXPECT_FALSE(r.Failed());
  EXPECT_EQ(volume, -1);

  WriteJsonFile("prefs.json", JsonDocument{{"volume", 0.5}});
  r = Read();
  EXPECT_TRUE(r.loaded);
  EXPECT_FALSE(r.Failed());
  EXPECT_EQ(volume, 0.5);
  EXPECT_EQ(fs::directory_iterator(dir.Path())->path().filename(), "prefs.json");  // no temporary
}

// Whatever makes a file unusable (bytes that are not JSON, a document the caller refuses), the
// file is kept aside under a name never reused, and the read says so in one line.
TEST_F(JsonFileTest, AnUnusableFileIsKeptAsideAndNamedInOneLine) {
  struct Case {
    const char* text;
    const char* problem;  // part of the reason given
  } cases[] = {{"{\"volume\": 0.", "parse error"},
               {"{\"volume\": \"loud\"}", "type must be number"},
               {"[]", "cannot use at()"}};
  int n = 0;
  for (const Case& c : cases) {
    WriteRaw(c.text);
    const JsonFileRead r = Read();
    EXPECT_FALSE(r.loaded) << c.text;
    ASSERT_TRUE(r.Failed()) << c.text;
    EXPECT_NE(r.problem.find(c.problem), std::string::npos) << r.problem;
    const std::string kept = n == 0 ? "prefs.json.bad" : "prefs.json.bad." + std::to_string(n);
    EXPECT_EQ(r.keptAs.filename(), kept) << c.text;
    EXPECT_FALSE(FileExists(dir.Path() / "prefs.json"));
    EXPECT_EQ(r.LogLine("Settings file"), "Settings file could not be read (" + r.problem +
                                              "); kept as " + kept + "; using defaults");
    ++n;
  }
  std::ifstream first(dir.Path() / "prefs.json.bad");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(first), {}), cases[0].text);
  EXPECT_EQ(volume, -1);  // no decoder got as far as taking a value
}

}  // namespace
}  // namespace sw
