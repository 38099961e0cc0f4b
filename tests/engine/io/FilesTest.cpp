#include "engine/io/Files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace sw {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Bytes(std::string_view s) {
  return {s.begin(), s.end()};
}

// A fresh directory per test; also restores the global settings the tests change.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::path(::testing::TempDir()) / "starward-files-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    SetBeforeReplaceHook({});
    SetAfterChangeHook({});
    SetDataDirectory({});
    RestoreEnv("HOME", home);
    RestoreEnv("XDG_DATA_HOME", xdg);
    fs::remove_all(dir);
  }
  static std::optional<std::string> Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  }
  static void RestoreEnv(const char* name, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  int EntriesInDir() const {
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++n;
    return n;
  }

  fs::path dir;
  std::optional<std::string> home = Env("HOME");
  std::optional<std::string> xdg = Env("XDG_DATA_HOME");
};

TEST_F(FilesTest, DataDirectoryFollowsTheSettingAndTheEnvironment) {
  ::setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
  EXPECT_EQ(DataDirectory(), dir / "xdg" / "starward");
  EXPECT_TRUE(fs::is_directory(dir / "xdg" / "starward"));  // created on demand

  ::setenv("XDG_DATA_HOME", "relative/path", 1);  // invalid, so ignored
  ::setenv("HOME", (dir / "home").c_str(), 1);
  EXPECT_EQ(DataDirectory(), dir / "home" / ".local" / "share" / "starward");
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(DataDirectory(), dir / "home" / ".local" / "share" / "starward");

  SetDataDirectory(dir / "custom" / "deep");
  EXPECT_EQ(DataDirectory(), dir / "custom" / "deep");
  EXPECT_TRUE(fs::is_directory(dir / "custom" / "deep"));
  SetDataDirectory({});
  EXPECT_EQ(DataDirectory(), dir / "home" / ".local" / "share" / "starward");

  // A regular file in the way of the directory is reported, not ignored.
  WriteFileAtomic(dir / "blocker", Bytes("x"));
  SetDataDirectory(dir / "blocker" / "sub");
  EXPECT_THROW(DataDirectory(), FileError);
}

TEST_F(FilesTest, DataFilePathStaysInsideTheDirectory) {
  SetDataDirectory(dir);
  EXPECT_EQ(DataFilePath("/save.dat"), dir / "save.dat");
  EXPECT_EQ(DataFilePath("save.dat"), dir / "save.dat");
  EXPECT_EQ(DataFilePath("slots/1.dat"), dir / "slots" / "1.dat");
  for (const char* bad : {"", "/", "../save.dat", "a/../../b", "slots/"}) {
    EXPECT_THROW(DataFilePath(bad), std::invalid_argument) << bad;
  }
}

TEST_F(FilesTest, ReadsBackWhatWasWrittenAndReplacesOldContent) {
  fs::path file = dir / "save.dat";
  EXPECT_FALSE(FileExists(file));
  EXPECT_FALSE(ReadFile(file).has_value());

  std::vector<uint8_t> binary = {0, 1, 2, 0xFF, 0, 0x80};
  WriteFileAtomic(file, binary);
  EXPECT_TRUE(FileExists(file));
  EXPECT_EQ(ReadFile(file), binary);

  std::vector<uint8_t> big(200'000);
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7);
  WriteFileAtomic(file, big);
  EXPECT_EQ(ReadFileOrThrow(file), big);
  WriteFileAtomic(file, {});
  EXPECT_EQ(ReadFile(file), std::vector<uint8_t>{});
  EXPECT_EQ(EntriesInDir(), 1);  // no temporary left behind
}

TEST_F(FilesTest, ReadFailuresAreNothingOrAClearError) {
  EXPECT_FALSE(FileExists(dir));  // a directory is not a file
  EXPECT_FALSE(ReadFile(dir).has_value());
  try {
    ReadFileOrThrow(dir / "missing.dat");
    ADD_FAILURE() << "no exception";
  } catch (const FileError& e) {
    std::string message = e.what();
    EXPECT_NE(message.find("missing.dat"), std::string::npos) << message;
    EXPECT_NE(message.find("No such file"), std::string::npos) << message;
  }
  EXPECT_THROW(ReadFileOrThrow(dir), FileError);
}

TEST_F(FilesTest, FailureBeforeReplaceLeavesTheOldFileWhole) {
  fs::path file = dir / "save.dat";
  WriteFileAtomic(file, Bytes("old content"));
  fs::path seenTemporary;
  SetBeforeReplaceHook([&](const fs::path& temporary, const fs::path& target) {
    seenTemporary = temporary;
    EXPECT_EQ(target, file);
    EXPECT_EQ(ReadFile(temporary), Bytes("new content"));  // complete before the switch
    throw std::runtime_error("power cut");
  });
  EXPECT_THROW(WriteFileAtomic(file, Bytes("new content")), std::runtime_error);
  EXPECT_EQ(seenTemporary.parent_path(), dir);  // beside the target, so rename is atomic
  EXPECT_EQ(ReadFile(file), Bytes("old content"));
  EXPECT_EQ(EntriesInDir(), 1);

  // A temporary stranded by a real crash does not block the next write.
  SetBeforeReplaceHook({});
  WriteFileAtomic(seenTemporary, Bytes("stranded"));
  WriteFileAtomic(file, Bytes("new content"));
  EXPECT_EQ(ReadFile(file), Bytes("new content"));
}

TEST_F(FilesTest, WriteFailuresNameThePathAndKeepTheOldFile) {
  try {
    WriteFileAtomic(dir / "no-such-dir" / "save.dat", Bytes("x"));
    ADD_FAILURE() << "no exception";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find("no-such-dir/save.dat"), std::string::npos) << e.what();
  }
  fs::create_directory(dir / "occupied");  // a directory where the file should go
  EXPECT_THROW(WriteFileAtomic(dir / "occupied", Bytes("x")), FileError);
  EXPECT_TRUE(fs::is_directory(dir / "occupied"));
  EXPECT_EQ(EntriesInDir(), 1);
}

TEST_F(FilesTest, MoveAsideNeverOverwritesAnEarlierCopy) {
  fs::path file = dir / "save.dat";
  WriteFileAtomic(file, Bytes("first"));
  EXPECT_EQ(MoveAside(file, ".bad"), dir / "save.dat.bad");
  WriteFileAtomic(file, Bytes("second"));
  EXPECT_EQ(MoveAside(file, ".bad"), dir / "save.dat.bad.1");
  EXPECT_FALSE(FileExists(file));
  EXPECT_EQ(ReadFile(dir / "save.dat.bad"), Bytes("first"));
  EXPECT_EQ(ReadFile(dir / "save.dat.bad.1"), Bytes("second"));
  EXPECT_THROW(MoveAside(file, ".bad"), FileError);  // nothing left to move
  EXPECT_THROW(MoveAside(dir / "save.dat.bad", ""), std::invalid_argument);
}

TEST_F(FilesTest, TheChangeHookSeesEachCompletedChangeOnly) {
  fs::path file = dir / "save.dat";
  std::vector<std::pair<fs::path, std::optional<std::vector<uint8_t>>>> seen;
  SetAfterChangeHook(
      [&](const fs::path& changed) { seen.emplace_back(changed, ReadFile(changed)); });
  WriteFileAtomic(file, Bytes("first"));
  EXPECT_THROW(WriteFileAtomic(dir / "no-such-dir" / "save.dat", Bytes("x")), FileError);
  SetBeforeReplaceHook([](const fs::path&, const fs::path&) { throw std::runtime_error("cut"); });
  EXPECT_THROW(WriteFileAtomic(file, Bytes("lost")), std::runtime_error);
  SetBeforeReplaceHook({});
  const fs::path aside = MoveAside(file, ".bad");
  ASSERT_EQ(seen.size(), 2u);
  // Each call comes once the change is in place, so a copy taken there is the new content.
  EXPECT_EQ(seen[0].first, file);
  EXPECT_EQ(seen[0].second, Bytes("first"));
  EXPECT_EQ(seen[1].first, aside);
  EXPECT_EQ(seen[1].second, Bytes("first"));
}

TEST_F(FilesTest, ASaveKilledAtAnyMomentLeavesTheOldFileOrTheNewOneWhole) {
  // A child process saves two contents in turn, as fast as it can, until it is killed at a
  // moment drawn from a fixed sequence; the file must then be one of the two, whole.
  const fs::path path = dir / "save.dat";
  const std::vector<uint8_t> a(48 * 1024, 'a'), b(32 * 1024, 'b');
  // Written by hand: this process's first save of the path is the one after the kills.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(a.data()), a.size());
  uint32_t seed = 2026;
  int oldOrNew = 0;
  for (int round = 0; round < 40; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (uint64_t i = 0;; ++i) WriteFileAtomic(path, i % 2 ? a : b);
    }
    seed = seed * 1664525u + 1013904223u;
    ::usleep(200 + (seed >> 8) % 20000);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::vector<uint8_t> now = ReadFileOrThrow(path);
    ASSERT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
    ++oldOrNew;
  }
  EXPECT_EQ(oldOrNew, 40);
  // The temporaries the killed writers left are cleared by the next save of this process.
  WriteFileAtomic(path, a);
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_EQ(entry.path().filename(), "save.dat") << entry.path();
}

}  // namespace
}  // namespace sw
