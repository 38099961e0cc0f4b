/*
 * Checks that the mute button silences sound and that the choice lasts through a scene change and
 * into a new start. Tests on the example scene click the button, then compare views of one state:
 * the label's text, the world's AudioMix and the muted flag on sounds that reached the recording
 * backend. The restart test builds a second world over the same data folder, which carries the
 * choice across.
 */
#include "game/ui/MuteToggle.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioMix.h"
#include "engine/platform/headless/RecordingAudioBackend.h"
#include "engine/scene/SceneManager.h"
#include "engine/widgets/TextLabel.h"
#include "game/ui/PlayRandomAudio.h"
#include "tests/game/ui/MenuSceneFixture.h"
#include "tests/support/WorldFixture.h"

namespace starward {
namespace {

class MuteToggleTest : public test::MenuSceneFixture {
 protected:
  std::string Label() { return At("Mute/Text").GetComponent<sw::TextLabel>()->text; }
  const sw::RecordingAudioBackend::Record& PlayShot() {
    // The newest record is taken to be this shot, so nothing else may play in between.
    At("Shot").GetComponent<PlayRandomAudio>()->PlayAudio(0);
    return platform.audio->Records().Back();
  }
};

TEST_F(MuteToggleTest, ClicksSwitchAllSoundOffAndOnWithTheLabelShowingTheState) {
  Load("MuteToggle");
  Frames(1);
  EXPECT_EQ(Label(), "Sound on");
  EXPECT_FALSE(PlayShot().muted);

  ASSERT_TRUE(Click("Mute"));
  Frames(1);
  EXPECT_EQ(Label(), "Sound off");
  EXPECT_TRUE(sw::AudioMix::Of(world).Muted());
  EXPECT_TRUE(PlayShot().muted);

  ASSERT_TRUE(Click("Mute"));
  Frames(1);
  EXPECT_EQ(Label(), "Sound on");
  EXPECT_FALSE(PlayShot().muted);
}

TEST_F(MuteToggleTest, MuteHoldsAcrossSceneChangesAndTheNewLabelShowsIt) {
  Load("MuteToggle");
  Frames(1);
  ASSERT_TRUE(Click("Mute"));
  Frames(1);

  Load("MuteToggle");  // the title screen again, after a level
  Frames(1);
  EXPECT_EQ(Label(), "Sound off");
  // The music that starts with the new scene is muted too.
  bool musicMuted = false;
  const auto& records = platform.audio->Records();
  // Later matches overwrite earlier ones, so music started before the mute does not decide the
  // result.
  for (size_t i = 0; i < records.Size(); ++i)
    if (records[i].call == sw::RecordingAudioBackend::Call::Play &&
        records[i].clipName == "music_menu")
      musicMuted = records[i].muted;
  EXPECT_TRUE(musicMuted);
}

TEST_F(MuteToggleTest, TheNextStartBeginsMutedAsThisOneWasLeft) {
  Load("MuteToggle");
  Frames(1);
  // No frame follows the click, so the click itself must have stored the choice.
  ASSERT_TRUE(Click("Mute"));

  sw::World next;  // the game started again, with the same data folder
  sw::test::QuietLog(next);
  sw::HeadlessPlatform::Install(next);
  next.MakeCurrent();
  sw::SceneManager& nextScenes = sw::SceneManager::Of(next);
  nextScenes.GetSettings().workerThread = false;
  nextScenes.LoadScene(std::string(STARWARD_TEST_DIR) + "/scenes/MuteToggle.json");
  next.Tick(1.0f / 60);
  EXPECT_TRUE(sw::AudioMix::Of(next).Muted());
  EXPECT_EQ(next.FindByPath("Mute/Text")->GetComponent<sw::TextLabel>()->text, "Sound off");
  // The fixture's world becomes current again before the local one is destroyed.
  world.MakeCurrent();
}

TEST_F(MuteToggleTest, WithoutALabelTheToggleStillMutes) {
  world.CreateScene("Menu");
  sw::Entity& e = world.CreateEntity("Bare");
  auto* toggle = e.AddComponent<MuteToggle>();
  toggle->Toggle();
  EXPECT_TRUE(toggle->Muted());
  toggle->Toggle();
  EXPECT_FALSE(toggle->Muted());
}

}  // namespace
}  // namespace starward
