/*
 * Checks how the player's settings are loaded, repaired, saved and passed on to the audio mix.
 * Each test points the data directory at a temporary folder, may put a settings file there, and
 * then builds a world whose settings are fetched through Settings::Of. The file has to be in place
 * before that fetch, since the loaded values and log lines are checked straight after it. A
 * restart is a second world over the same folder, so only the file carries choices across.
 */
#include "game/progress/Settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMix.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/platform/headless/RecordingAudioBackend.h"
#include "tests/support/HeadlessRun.h"
#include "tests/support/WorldFixture.h"

namespace starward::test {
namespace {

namespace fs = std::filesystem;

// Reads in binary, so the comparison is byte for byte. A file that can't be opened also reads as
// empty, which is why the kept file's existence is checked separately.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Each run of the game is a world of its own over the same data folder.
class SettingsTest : public ::testing::Test {
 protected:
  SettingsTest() { sw::SetDataDirectory(data.Path()); }
  // Runs before the data member is destroyed, so the directory setting is reset while the folder
  // still exists.
  ~SettingsTest() override { sw::SetDataDirectory({}); }

  struct Run {
    Run() {
      sw::test::QuietLog(world);
      platform = sw::HeadlessPlatform::Install(world);
      world.MakeCurrent();
    }
    sw::World world;
    sw::HeadlessPlatform platform;
  };

  fs::path File() const { return data.Path() / Settings::kFileName; }
  // The temporary stream closes at the end of the statement, so the text is on file before a Run
  // is built.
  void WriteFile(const std::string& text) const { std::ofstream(File()) << text; }

  TempDir data{"starward-settings"};
};

TEST_F(SettingsTest, ChoicesAreKeptAcrossARestartAndReachTheMixAtStart) {
  {
    Run first;
    Settings& s = Settings::Of(first.world);
    EXPECT_EQ(s.musicVolume, 1);  // the defaults, with no file yet
    EXPECT_FALSE(s.muted);
    EXPECT_TRUE(s.vibration);
    EXPECT_EQ(s.steeringMode, 0);
    EXPECT_FALSE(s.reducedShake);
    // Reading the defaults must not create the file; only Save does.
    EXPECT_FALSE(fs::exists(File()));
    s.musicVolume = 0.25f;
    s.effectsVolume = 0.5f;
    s.muted = true;
    s.vibration = false;
    s.steeringMode = 2;
    s.reducedShake = true;
    s.Save();
    EXPECT_TRUE(first.world.GetLog().Captured().empty());
  }
  Run second;
  const Settings& s = Settings::Of(second.world);
  EXPECT_EQ(s.musicVolume, 0.25f);
  EXPECT_EQ(s.effectsVolume, 0.5f);
  EXPECT_TRUE(s.muted);
  EXPECT_FALSE(s.vibration);
  EXPECT_EQ(s.steeringMode, 2);
  EXPECT_TRUE(s.reducedShake);
  EXPECT_EQ(&Settings::Current(), &s);
  // Nothing is saved in the second run, so these values can only have reached the mix through
  // loading.
  const sw::AudioMix& mix = sw::AudioMix::Of(second.world);
  EXPECT_TRUE(mix.Muted());
  EXPECT_EQ(mix.MusicVolume(), 0.25f);
  EXPECT_EQ(mix.EffectsVolume(), 0.5f);
}

TEST_F(SettingsTest, AnUnreadableFileGivesTheDefaultsOneLineAndIsKeptAside) {
  struct Case {
    const char* name;
    const char* text;
  } cases[] = {
      {"not JSON", "{\"muted\": tru"},
      {"empty", ""},
      {"not an object", "[true]"},
      {"a field of the wrong kind", "{\"muted\": \"yes\", \"musicVolume\": 0.2}"},
      {"a mode that is not whole", "{\"steeringMode\": 1.5}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from an empty folder, so the kept file checked below can only come from this case.
    fs::remove_all(data.Path());
    fs::create_directories(data.Path());
    WriteFile(c.text);
    Run run;
    const Settings& s = Settings::Of(run.world);
    // One bad field rejects the whole file: with "muted" a string, the valid musicVolume of 0.2 is
    // dropped too and stays 1.
    EXPECT_EQ(s.ToJson(), Settings{}.ToJson());
    const std::vector<std::string>& log = run.world.GetLog().Captured();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].rfind("settings.json could not be read (", 0), 0u) << log[0];
    EXPECT_NE(log[0].find("kept as settings.json.corrupt"), std::string::npos) << log[0];
    EXPECT_EQ(Read(data.Path() / "settings.json.corrupt"), c.text);
    EXPECT_FALSE(fs::exists(File()));
    // The next change writes a good file again; the kept one stays.
    Settings::Of(run.world).Save();
    EXPECT_TRUE(fs::exists(File()));
    EXPECT_TRUE(fs::exists(data.Path() / "settings.json.corrupt"));
  }
}

TEST_F(SettingsTest, ValuesOutOfRangeAreBroughtIntoItAndMissingOnesKeepTheirDefaults) {
  // Volumes go to the nearest bound (3 to 1, -1 to 0), but mode 7 falls back to 0. The unknown
  // field is ignored without a log line.
  WriteFile(R"({"musicVolume": 3, "effectsVolume": -1, "steeringMode": 7, "extra": 1})");
  Run run;
  const Settings& s = Settings::Of(run.world);
  EXPECT_EQ(s.musicVolume, 1);
  EXPECT_EQ(s.effectsVolume, 0);
  EXPECT_EQ(s.steeringMode, 0);
  EXPECT_TRUE(s.vibration);
  EXPECT_TRUE(run.world.GetLog().Captured().empty());
}

TEST_F(SettingsTest, TheVolumesReachEveryPlayOnItsOwnBus) {
  Run run;
  Settings& s = Settings::Of(run.world);
  s.musicVolume = 0.3f;
  s.effectsVolume = 0.8f;
  s.Save();
  run.world.CreateScene("Menu");
  auto* music = run.world.CreateEntity("Music").AddComponent<sw::AudioSource>();
  music->music = true;
  music->clip = std::make_shared<sw::AudioClip>(sw::AudioClip{"music_menu", 20});
  auto* effects = run.world.CreateEntity("Click").AddComponent<sw::AudioSource>();
  run.world.Tick(1.0f / 60);
  music->Play();
  effects->PlayOneShot(std::make_shared<sw::AudioClip>(sw::AudioClip{"sfx_click", 0.1f}));
  const auto& records = run.platform.audio->Records();
  ASSERT_EQ(records.Size(), 2u);
  // Records follow play order: the music source first at 0.3, then the click at 0.8.
  EXPECT_EQ(records[0].busVolume, 0.3f);
  EXPECT_EQ(records[1].busVolume, 0.8f);
}

}  // namespace
}  // namespace starward::test
