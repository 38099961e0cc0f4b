/*
 * Plays sounds through an AudioSource on a headless platform and checks the calls its recording
 * backend logged. The fixture gives each test a fresh platform and one source, and the tests move
 * time on with world ticks. Records are read by index, so one unexpected call shifts or adds to
 * what the checks see. The bounded log that holds the records has its own test at the end.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/World.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/platform/headless/RecordingAudioBackend.h"
#include "tests/support/WorldFixture.h"

namespace sw {
namespace {

using Call = RecordingAudioBackend::Call;

std::shared_ptr<AudioClip> Clip(const char* name, float length) {
  return std::make_shared<AudioClip>(AudioClip{name, length});
}

// Makes a sound when its entity becomes active, like an effect's sound; it
// comes before the source on its entity, so it plays before the source's own
// enable has run.
class SoundOnEnable : public Component {
 public:
  std::shared_ptr<AudioClip> clip = Clip("pop", 0.2f);
  void OnEnable() override { GetEntity().GetComponent<AudioSource>()->PlayOneShot(clip); }
};

class AudioSourceTest : public test::WorldTest {
 protected:
  AudioSourceTest() {
    platform = HeadlessPlatform::Install(world);
    source = world.CreateEntity("Speaker").AddComponent<AudioSource>();
  }

  const RecordLog<RecordingAudioBackend::Record>& Records() const {
    return platform.audio->Records();
  }

  HeadlessPlatform platform;
  AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, OneShotsOverlapEachWithThePitchAndVolumeSetBeforeIt) {
  auto laser = Clip("laser", 1.5f);
  source->volume = 0.8f;
  source->pitch = 0.9f;
  source->PlayOneShot(laser);
  world.Tick(0.1f);
  source->pitch = 1.1f;
  // The argument scales the source's volume rather than replacing it: 0.8 * 0.5 = 0.4 in the
  // second record.
  source->PlayOneShot(laser, 0.5f);

  ASSERT_EQ(Records().Size(), 2u);  // the second does not stop the first
  EXPECT_EQ(Records()[0].call, Call::PlayOneShot);
  EXPECT_EQ(Records()[0].clipName, "laser");
  EXPECT_FLOAT_EQ(Records()[0].pitch, 0.9f);
  EXPECT_FLOAT_EQ(Records()[0].volume, 0.8f);
  EXPECT_DOUBLE_EQ(Records()[0].time, 0);
  EXPECT_FLOAT_EQ(Records()[1].pitch, 1.1f);
  EXPECT_FLOAT_EQ(Records()[1].volume, 0.4f);
  EXPECT_NEAR(Records()[1].time, 0.1, 1e-6);
  EXPECT_EQ(Records()[1].sourceId, source->InstanceId());
  EXPECT_FALSE(source->IsPlaying());  // one-shots are not the source's clip

  EXPECT_THROW(source->PlayOneShot(nullptr), EngineError);
}

TEST_F(AudioSourceTest, PlayLastsTheClipsLengthAtItsPitchInRealTime) {
  source->clip = Clip("music", 1.0f);
  source->pitch = 2;
  world.Time().timeScale = 0.25f;  // bullet time does not slow sound
  source->Play();
  EXPECT_TRUE(source->IsPlaying());
  // At pitch 2 the 1 s clip lasts 0.5 s, so it still plays after 0.3 s and is over after 0.6 s.
  // Counted in game time, only 0.15 s would have passed by then.
  world.Tick(0.3f);
  EXPECT_TRUE(source->IsPlaying());
  world.Tick(0.3f);
  EXPECT_FALSE(source->IsPlaying());

  source->loop = true;
  source->Play();
  // 1.5 s is three times the clip's 0.5 s, so only looping can keep it playing.
  for (int i = 0; i < 5; ++i) world.Tick(0.3f);
  EXPECT_TRUE(source->IsPlaying());
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
  // The first clip running out adds no record; the three are the two Plays and the Stop.
  ASSERT_EQ(Records().Size(), 3u);
  EXPECT_EQ(Records()[1].call, Call::Play);
  EXPECT_EQ(Records()[1].clipName, "music");
  EXPECT_EQ(Records()[2].call, Call::Stop);
}

TEST_F(AudioSourceTest, PlaysOnActivationWhateverTheComponentOrderAndNotWhileInactive) {
  Entity& e = world.CreateEntity("Coin");
  // Inactive before the components are added, so the first enable comes in the loop, when
  // SoundOnEnable can already find the AudioSource.
  e.SetActive(false);
  e.AddComponent<SoundOnEnable>();
  e.AddComponent<AudioSource>();
  for (int i = 0; i < 3; ++i) {
    e.SetActive(true);
    e.SetActive(false);
  }
  ASSERT_EQ(Records().Size(), 6u);  // each activation: a one-shot, then a stop at deactivation
  for (size_t i = 0; i < 6; i += 2) {
    EXPECT_EQ(Records()[i].call, Call::PlayOneShot);
    EXPECT_EQ(Records()[i].clipName, "pop");
    EXPECT_EQ(Records()[i + 1].call, Call::Stop);
  }

  // The loop left the Coin inactive, while the fixture's source is active but disabled; either
  // state drops a one-shot without a record or an error.
  platform.audio->Clear();
  e.GetComponent<AudioSource>()->PlayOneShot(Clip("late", 1));
  source->SetEnabled(false);
  source->PlayOneShot(Clip("muted", 1));
  EXPECT_TRUE(Records().Empty());
}

TEST(RecordLogTest, KeepsTheNewestRecordsOldestFirstOnceFull) {
  RecordLog<int> log(3);
  // With room for three, 1 and 2 give way to 4 and 5. Index 0 is then the oldest kept, 3, while
  // Total still counts all five.
  for (int i = 1; i <= 5; ++i) log.Append() = i;
  ASSERT_EQ(log.Size(), 3u);
  EXPECT_EQ(log[0], 3);
  EXPECT_EQ(log[2], 5);
  EXPECT_EQ(log.Back(), 5);
  EXPECT_EQ(log.Total(), 5u);
}

}  // namespace
}  // namespace sw
