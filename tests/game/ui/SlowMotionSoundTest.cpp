/*
 * Checks which clip plays when the world's time scale changes. Each test sets a scale, runs one
 * frame through Frame and compares the clip names recorded in that frame. The two clips have
 * different names, so the result tells slowing down from speeding up.
 */
#include "game/ui/SlowMotionSound.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/platform/headless/RecordingAudioBackend.h"
#include "tests/support/WorldFixture.h"

namespace starward {
namespace {

class SlowMotionSoundTest : public ::testing::Test {
 protected:
  SlowMotionSoundTest() {
    sw::test::QuietLog(world);
    world.CreateScene("Level");
    platform = sw::HeadlessPlatform::Install(world);
  }
  void Add() {
    auto* s = world.CreateEntity("SlowMotion").AddComponent<SlowMotionSound>();
    s->slowDown = std::make_shared<sw::AudioClip>(sw::AudioClip{"sfx_bullet_time_in", 0.45f});
    s->speedUp = std::make_shared<sw::AudioClip>(sw::AudioClip{"sfx_bullet_time_out", 0.25f});
  }
  // Runs a frame at `scale`, set as a frame handler would, and returns what it played.
  std::vector<std::string> Frame(float scale) {
    world.Time().timeScale = scale;
    // Records pile up over the test, so those from this index on belong to the coming tick.
    const size_t before = platform.audio->Records().Size();
    world.Tick(1.0f / 60);
    std::vector<std::string> played;
    for (size_t i = before; i < platform.audio->Records().Size(); ++i)
      played.push_back(platform.audio->Records()[i].clipName);
    return played;
  }

  sw::World world;
  sw::HeadlessPlatform platform;
};

using Clips = std::vector<std::string>;

TEST_F(SlowMotionSoundTest, EachChangeOfSpeedSoundsOnceInTheFrameItHappens) {
  Add();
  EXPECT_EQ(Frame(1), Clips{});
  // Falling from 1 to 0.25 is the change; the same scale in the next frame is none.
  EXPECT_EQ(Frame(0.25f), Clips{"sfx_bullet_time_in"});
  EXPECT_EQ(Frame(0.25f), Clips{});  // staying slow says nothing more
  EXPECT_EQ(Frame(1), Clips{"sfx_bullet_time_out"});
  EXPECT_EQ(Frame(1), Clips{});
}

TEST_F(SlowMotionSoundTest, ALevelThatBeginsSlowedIsQuietAsItStarts) {
  // Set before the component exists, so slow time is its starting state. The return to 1 below
  // must still sound.
  world.Time().timeScale = 0.25f;
  Add();
  EXPECT_EQ(Frame(0.25f), Clips{});
  EXPECT_EQ(Frame(1), Clips{"sfx_bullet_time_out"});
}

}  // namespace
}  // namespace starward
