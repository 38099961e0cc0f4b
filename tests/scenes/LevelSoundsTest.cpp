// The shipped first level and title screen, run headless, sound as a player
// expects: the music and nothing else as the level loads (pooled shots and
// explosions sound when used, not when the pool makes them), then the
// ship's guns, and the sounds of slow motion when the finger lifts.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "engine/io/Files.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/platform/headless/RecordingAudioBackend.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"
#include "engine/widgets/TextLabel.h"
#include "game/GameTypes.h"

namespace starward {
namespace {

using Call = sw::RecordingAudioBackend::Call;

class LevelSoundsTest : public ::testing::Test {
 protected:
  LevelSoundsTest() : scenes(sw::SceneManager::Of(world)) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::temp_directory_path() / ("starward-sounds-" + std::string(info->name()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    sw::SetDataDirectory(dir);
    sw::RegisterEngineTypes(sw::Registry::Instance());
    RegisterGameTypes(sw::Registry::Instance());
    world.GetLog().SetEcho(false);
    world.GetLog().SetCapture(true);
    world.MakeCurrent();
    platform = sw::HeadlessPlatform::Install(world);
    scenes.GetSettings().workerThread = false;
  }
  ~LevelSoundsTest() override {
    sw::SetDataDirectory({});
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }

  void Run(int frames) {
    for (int i = 0; i < frames; ++i) {
      scenes.Poll();
      world.Tick(1.0f / 60);
    }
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
  sw::World world;
  sw::HeadlessPlatform platform;
  sw::SceneManager& scenes;
};

TEST_F(LevelSoundsTest, TheLevelLoadsToItsMusicThenTheGunsAndSlowMotionAreHeard) {
  platform.input->TouchDown(0, 0, 270, 300);  // a finger on the screen: full speed
  scenes.LoadScene("Level1");
  Run(1);
  std::map<std::string, int> atLoad = Played();
  EXPECT_EQ(atLoad["music_level"], 1);
  // The guns' first shot at most: a pool of 48 bullets sounding as it is made would show here.
  EXPECT_LE(atLoad["sfx_shot"], 5);
  atLoad.erase("music_level");
  atLoad.erase("sfx_shot");
  for (const auto& [clip, n] : atLoad) ADD_FAILURE() << "a sound at load: " << clip;

  Run(120);
  EXPECT_GT(Played()["sfx_shot"], 5);
  for (const std::string& line : world.GetLog().Captured())
    EXPECT_EQ(line.find("Error"), std::string::npos) << line;

  platform.input->TouchUp(world.FrameCount() + 1, 0);
  platform.audio->Clear();
  Run(30);
  EXPECT_EQ(Played()["sfx_bullet_time_in"], 1);
  EXPECT_LT(platform.audio->Records().Back().mixPitch, 1.0f);
}

TEST_F(LevelSoundsTest, TheTitleScreensMuteButtonMutesTheGame) {
  scenes.LoadScene("Menu");
  Run(60);  // the title screen fades in
  // A tap at the middle of the header's left end, where the switch sits.
  platform.input->Tap(world.FrameCount() + 1, 0, 16 + 75, 960 - 44);
  Run(3);
  EXPECT_EQ(world.FindByPath("Ui/Header/Mute/Label")->GetComponent<sw::TextLabel>()->text,
            "Sound off");
  const auto& r = platform.audio->Records();
  ASSERT_GT(r.Size(), 0u);
  EXPECT_EQ(r.Back().clipName, "sfx_click");
  EXPECT_TRUE(r.Back().muted);
}

}  // namespace
}  // namespace starward
