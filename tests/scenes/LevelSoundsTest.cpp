// The shipped first level and title screen, run headless, sound as a player
// expects: the music and nothing else as the level loads (pooled shots and
// explosions sound when used, not when the pool makes them), then the
// ship's guns, and the sounds of slow motion when the finger lifts and
// comes back.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioMix.h"
#include "engine/input/ScriptedInput.h"
#include "engine/io/Files.h"
#include "engine/platform/headless/RecordingAudioBackend.h"
#include "engine/scene/Json.h"
#include "engine/scene/JsonReader.h"
#include "engine/widgets/TextLabel.h"
#include "tests/game/ui/MenuSceneFixture.h"

namespace starward {
namespace {

using Call = sw::RecordingAudioBackend::Call;

// The title and level scenes bring the stats store, which reads and writes
// the save file: a folder of the test's own holds it.
class LevelSoundsTest : public test::MenuSceneFixture {
 protected:
  LevelSoundsTest() {
    dir = std::filesystem::temp_directory_path() /
          ("starward-sounds-" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    sw::SetDataDirectory(dir);
  }
  ~LevelSoundsTest() override {
    sw::SetDataDirectory({});
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }

  /// How often each clip was started (Play or one-shot) since the last Clear.
  std::map<std::string, int> Played() const {
    std::map<std::string, int> n;
    const auto& r = platform.audio->Records();
    for (size_t i = 0; i < r.Size(); ++i)
      if (r[i].call != Call::Stop) ++n[r[i].clipName];
    return n;
  }

  std::filesystem::path dir;
};

TEST_F(LevelSoundsTest, TheLevelLoadsToItsMusicThenTheGunsAndSlowMotionAreHeard) {
  platform.input->TouchDown(0, 0, 270, 300);  // a finger on the screen: full speed
  scenes.LoadScene("Level1");
  Frames(1);
  std::map<std::string, int> atLoad = Played();
  EXPECT_EQ(atLoad["music_level"], 1);
  // The guns' first shot at most: a pool of 48 bullets sounding as it is made would show here.
  EXPECT_LE(atLoad["sfx_shot"], 5);
  atLoad.erase("music_level");
  atLoad.erase("sfx_shot");
  for (const auto& [clip, n] : atLoad) ADD_FAILURE() << "a sound at load: " << clip;

  Frames(120);
  EXPECT_GT(Played()["sfx_shot"], 5);
  for (const std::string& line : world.GetLog().Captured())
    EXPECT_EQ(line.find("Error"), std::string::npos) << line;

  platform.input->TouchUp(world.FrameCount() + 1, 0);
  platform.audio->Clear();
  Frames(30);
  EXPECT_EQ(Played()["sfx_bullet_time_in"], 1);
  EXPECT_LT(platform.audio->Records().Back().mixPitch, 1.0f);

  platform.input->TouchDown(world.FrameCount() + 1, 0, 270, 300);
  platform.audio->Clear();
  Frames(5);
  EXPECT_EQ(Played()["sfx_bullet_time_out"], 1);
  EXPECT_EQ(sw::AudioMix::Of(world).Pitch(), 1.0f);  // snapped back
}

TEST_F(LevelSoundsTest, TheTitleScreensMuteButtonMutesTheGame) {
  scenes.LoadScene("Menu");
  Frames(60);  // the title screen fades in
  // A tap at the middle of the header's left end, where the switch sits.
  platform.input->Tap(world.FrameCount() + 1, 0, 16 + 75, 960 - 44);
  Frames(3);
  EXPECT_EQ(world.FindByPath("Ui/Safe/Header/Mute/Label")->GetComponent<sw::TextLabel>()->text,
            "Sound off");
  const auto& r = platform.audio->Records();
  ASSERT_GT(r.Size(), 0u);
  EXPECT_EQ(r.Back().clipName, "sfx_click");
  EXPECT_TRUE(r.Back().muted);
}

// A misspelt clip is only a log line when it fails to play; every clip that a
// shipped scene or template names must be a file.
TEST(ShippedSounds, EveryClipTheScenesNameIsThere) {
  namespace fs = std::filesystem;
  const fs::path assets = STARWARD_ASSETS_DIR;
  std::vector<std::string> missing;
  int clips = 0;
  auto check = [&](const sw::Json& clip, const std::string& where) {
    if (!clip.is_object() || !clip.contains("name")) return;
    const std::string name = clip.at("name").get<std::string>();
    ++clips;
    if (!fs::exists(assets / "audio" / (name + ".wav")) &&
        !fs::exists(assets / "audio" / (name + ".ogg")))
      missing.push_back(where + ": " + name);
  };
  std::function<void(const sw::Json&, const std::string&)> walk = [&](const sw::Json& v,
                                                                      const std::string& where) {
    if (v.is_array())
      for (const sw::Json& e : v) walk(e, where);
    if (!v.is_object()) return;
    for (const auto& [key, value] : v.items()) {
      if (key == "clip") check(value, where);
      if (key == "audioClips" && value.is_array())
        for (const sw::Json& c : value) check(c, where);
      walk(value, where);
    }
  };
  for (const char* folder : {"scenes", "templates"})
    for (const auto& entry : fs::directory_iterator(assets / folder)) {
      if (entry.path().extension() != ".json") continue;
      std::string text, error;
      ASSERT_TRUE(sw::ReadTextFile(entry.path().string(), text, error)) << error;
      walk(sw::JsonReader::Parse(text), entry.path().filename().string());
    }
  EXPECT_GT(clips, 10);
  EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

}  // namespace
}  // namespace starward
