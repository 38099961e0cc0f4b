// Checks save files against .NET's BinaryFormatter, run under Mono: the C# program in
// tests/interop is compiled with mcs at test time, writes each sample for the game to read, and
// reads what the game writes. Mono comes from scripts/deps (mono-devel); when it is missing the
// tests fail and say so, rather than pass without checking anything.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/progress/SaveFile.h"
#include "tests/game/SaveFileSamples.h"

namespace starward {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
  const std::string s = ReadText(path);
  return {s.begin(), s.end()};
}

void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::string Quoted(const fs::path& p) {
  return "'" + p.string() + "'";
}

class SaveFileInterop : public ::testing::TestWithParam<std::string> {
 protected:
  static void SetUpTestSuite() {
    // One folder per process: ctest runs each test in a process of its own, possibly in parallel.
    dir_ = fs::temp_directory_path() / ("starward-interop-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    if (std::system("command -v mcs >/dev/null 2>&1 && command -v mono >/dev/null 2>&1") != 0) {
      setupError_ = "mono-devel is not installed (no mcs or mono on PATH): run scripts/deps";
      return;
    }
    const fs::path source = fs::path(STARWARD_TEST_DIR) / "interop" / "SaveInterop.cs";
    const std::string command = "mcs -nologo -out:" + Quoted(dir_ / "SaveInterop.exe") + " " +
                                Quoted(source) + " >" + Quoted(dir_ / "mcs.log") + " 2>&1";
    if (std::system(command.c_str()) != 0) {
      setupError_ = "mcs could not compile " + source.string() + ":\n" + ReadText(dir_ / "mcs.log");
    }
  }

  static void TearDownTestSuite() {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  void SetUp() override {
    if (!setupError_.empty()) GTEST_FAIL() << setupError_;
  }

  /// Runs the C# program; fails the test with its output when it fails.
  static bool Mono(const std::string& arguments) {
    const fs::path log = dir_ / "mono.log";
    const std::string command =
        "mono " + Quoted(dir_ / "SaveInterop.exe") + " " + arguments + " >" + Quoted(log) + " 2>&1";
    if (std::system(command.c_str()) == 0) return true;
    ADD_FAILURE() << "mono " << arguments << " failed:\n" << ReadText(log);
    return false;
  }

  static fs::path dir_;
  static std::string setupError_;
};

fs::path SaveFileInterop::dir_;
std::string SaveFileInterop::setupError_;

TEST_P(SaveFileInterop, BinaryFormatterReadsWhatTheGameWrites) {
  const SaveSampleCase sample = SaveSample(GetParam());
  const fs::path file = dir_ / (sample.name + ".game.dat");
  const fs::path dump = dir_ / (sample.name + ".game.txt");
  WriteBytes(file, SaveFile::Encode(sample.data));
  ASSERT_TRUE(Mono("read " + Quoted(file) + " " + Quoted(dump)));
  EXPECT_EQ(ReadText(dump), Dump(sample.data));
}

TEST_P(SaveFileInterop, GameReadsWhatBinaryFormatterWrites) {
  const SaveSampleCase sample = SaveSample(GetParam());
  const fs::path file = dir_ / (sample.name + ".net.dat");
  ASSERT_TRUE(Mono("write " + sample.name + " " + Quoted(file)));
  const SaveData read = SaveFile::Decode(ReadBytes(file));
  ExpectSameSave(sample.data, read);
  // And back again: the game's rewrite of that file is read by BinaryFormatter unchanged.
  const fs::path again = dir_ / (sample.name + ".again.dat");
  const fs::path dump = dir_ / (sample.name + ".again.txt");
  WriteBytes(again, SaveFile::Encode(read));
  ASSERT_TRUE(Mono("read " + Quoted(again) + " " + Quoted(dump)));
  EXPECT_EQ(ReadText(dump), Dump(sample.data));
}

INSTANTIATE_TEST_SUITE_P(Samples, SaveFileInterop,
                         ::testing::Values("empty", "typical", "shared", "capacity", "unicode",
                                           "extremes", "emptied", "nulls"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace starward
