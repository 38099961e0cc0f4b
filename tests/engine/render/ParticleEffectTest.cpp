/*
 * Drives a particle effect through a headless world and checks what reaches the recording backend.
 * Adding the component, calling Play or Stop and toggling the entity each may append a record, and
 * the tests read these back by index, so the order of calls decides which record is which. World
 * ticks supply the frame and time stamped on a record and run down a cycle's duration.
 */
#include "engine/render/ParticleEffect.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/platform/headless/RecordingParticleBackend.h"
#include "tests/support/WorldFixture.h"

namespace sw {
namespace {

using Call = RecordingParticleBackend::Call;

class ParticleEffectTest : public test::WorldTest {
 protected:
  // Must come before the first effect is added, since adding one plays it at once and that call
  // has to be recorded.
  ParticleEffectTest() { platform = HeadlessPlatform::Install(world); }

  const RecordLog<RecordingParticleBackend::Record>& Records() const {
    return platform.particles->Records();
  }

  HeadlessPlatform platform;
};

TEST_F(ParticleEffectTest, PlayAndStopAreRecordedWithTheStartSizeAtTheCall) {
  Entity& e = world.CreateEntity("Blast");
  auto* fx = e.AddComponent<ParticleEffect>();  // plays on enable
  ASSERT_EQ(Records().Size(), 1u);
  EXPECT_EQ(Records()[0].call, Call::Play);
  EXPECT_EQ(Records()[0].effectId, fx->InstanceId());
  EXPECT_TRUE(fx->IsPlaying());

  fx->Stop();
  EXPECT_FALSE(fx->IsPlaying());
  world.Tick(0.25f);
  // An authored range read as one number is its upper end.
  fx->startSize = MinMaxFloat(0.5f, 1.5f);
  // Reads 1.5 from the range and doubles it, so the next Play records a constant 3.
  fx->startSize = MinMaxFloat(2 * fx->startSize.Constant());
  fx->Play();

  ASSERT_EQ(Records().Size(), 3u);
  EXPECT_EQ(Records()[1].call, Call::Stop);
  EXPECT_EQ(Records()[2].call, Call::Play);
  EXPECT_EQ(Records()[2].startSize, MinMaxFloat(3));
  EXPECT_TRUE(Records()[2].startSize.IsConstant());
  EXPECT_EQ(Records()[2].frame, 1u);
  EXPECT_DOUBLE_EQ(Records()[2].time, 0.25);
}

TEST_F(ParticleEffectTest, ActivationDrivesPlayingAndAnInactiveEffectDoesNotPlay) {
  Entity& e = world.CreateEntity("Hit");
  auto* fx = e.AddComponent<ParticleEffect>();
  fx->looping = false;
  fx->duration = 1;
  // Drops the Play made on adding the component, so the Stop below is record 0.
  platform.particles->Clear();

  e.SetActive(false);  // stops what plays
  fx->Play();          // nothing: the entity is inactive
  e.SetActive(true);   // plays again, as a pooled effect does when reused
  ASSERT_EQ(Records().Size(), 2u);
  EXPECT_EQ(Records()[0].call, Call::Stop);
  EXPECT_EQ(Records()[1].call, Call::Play);

  world.Tick(0.3f);
  EXPECT_TRUE(fx->IsPlaying());
  // Brings the time since reactivation to 1.2 s, past the 1 s duration.
  for (int i = 0; i < 3; ++i) world.Tick(0.3f);
  EXPECT_FALSE(fx->IsPlaying());  // a non-looping cycle ends after its duration

  fx->playOnEnable = false;
  e.SetActive(false);
  e.SetActive(true);
  EXPECT_FALSE(fx->IsPlaying());
}

}  // namespace
}  // namespace sw
