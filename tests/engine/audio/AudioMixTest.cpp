#include "engine/audio/AudioMix.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/platform/headless/RecordingAudioBackend.h"
#include "tests/support/WorldFixture.h"

namespace sw {
namespace {

class AudioMixTest : public test::WorldTest {
 protected:
  AudioMixTest() {
    platform = HeadlessPlatform::Install(world);
    source = world.CreateEntity("Speaker").AddComponent<AudioSource>();
  }
  // The mix a one-shot gets now, as the backend saw it.
  float PitchOfAShot() {
    source->PlayOneShot(shot);
    return platform.audio->Records().Back().mixPitch;
  }

  HeadlessPlatform platform;
  AudioSource* source = nullptr;
  std::shared_ptr<AudioClip> shot = std::make_shared<AudioClip>(AudioClip{"sfx_shot", 0.08f});
};

TEST_F(AudioMixTest, SlowMotionGlidesThePitchDownAndFullSpeedSnapsItBack) {
  world.Tick(1.0f / 60);
  EXPECT_FLOAT_EQ(PitchOfAShot(), 1.0f);

  world.Time().timeScale = 0.25f;  // as the power-up panel sets it in a frame handler
  world.Tick(1.0f / 60);
  const float early = PitchOfAShot();
  EXPECT_LT(early, 1.0f);
  EXPECT_GT(early, AudioMix::kSlowPitch);  // a breath, not a jump
  for (int i = 0; i < 30; ++i) world.Tick(1.0f / 60);
  EXPECT_FLOAT_EQ(PitchOfAShot(), AudioMix::kSlowPitch);
  EXPECT_FLOAT_EQ(AudioMix::Of(world).Tone(), AudioMix::kSlowTone);

  world.Time().timeScale = 1;
  world.Tick(1.0f / 60);
  EXPECT_FLOAT_EQ(PitchOfAShot(), 1.0f);
  EXPECT_FLOAT_EQ(AudioMix::Of(world).Tone(), 1.0f);
}

TEST_F(AudioMixTest, TheGlideFollowsRealTimeNotTheSlowedGameTime) {
  // Real frames of 1/60 s take the glide kGlideSeconds whatever the time scale.
  world.Time().timeScale = 0.25f;
  int frames = 0;
  while (AudioMix::Of(world).Slowness() < 1 && frames < 1000) {
    world.Tick(1.0f / 60);
    ++frames;
  }
  EXPECT_NEAR(frames / 60.0f, AudioMix::kGlideSeconds, 1.5f / 60);
}

}  // namespace
}  // namespace sw
