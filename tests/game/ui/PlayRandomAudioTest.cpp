/*
 * Drives a sound component through enables and direct calls, and judges it by what a recording
 * backend received. The fixture puts that backend into the world's services, Sound builds an
 * entity with its fields already set, and Reenable gives it one more enable. OneShots then reduces
 * the records to the plays, which the tests count and compare by clip name, pitch and source. The
 * last test also checks that playing leaves the shared random sequence where it was.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Services.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/platform/headless/RecordingAudioBackend.h"
#include "game/ui/PlayRandomAudio.h"
#include "tests/support/WorldFixture.h"

namespace starward {
namespace {

using Call = sw::RecordingAudioBackend::Call;

std::shared_ptr<sw::AudioClip> Clip(std::string name) {
  return std::make_shared<sw::AudioClip>(sw::AudioClip{std::move(name), 0.5f});
}

class PlayRandomAudioTest : public ::testing::Test {
 protected:
  PlayRandomAudioTest() {
    sw::test::QuietLog(world);
    world.CreateScene("Menu");
    // Needed before Sound is called, because a sound with playOnAwake plays while its entity is
    // being realized.
    world.GetServices().Set<sw::AudioBackend>(audio);
    sw::seedRandom(7);
  }

  /// A sound entity whose fields are set before its first enable, as a scene sets them.
  PlayRandomAudio& Sound(std::vector<std::shared_ptr<sw::AudioClip>> clips, float minPitch,
                         float maxPitch, bool playOnAwake = true) {
    sw::Entity& e = world.BuildEntity("Sound", nullptr, &world.ActiveScene());
    auto* p = e.AddComponent<PlayRandomAudio>();
    p->audioClips = std::move(clips);
    p->minPitch = minPitch;
    p->maxPitch = maxPitch;
    p->playOnAwake = playOnAwake;
    sw::Entity* roots[] = {&e};
    // The first enable happens here, so with playOnAwake one shot is already recorded when this
    // returns.
    world.Realize(roots);
    return *p;
  }

  void Reenable(PlayRandomAudio& p) {
    p.GetEntity().SetActive(false);
    p.GetEntity().SetActive(true);
  }

  /// The one-shots played so far (deactivation also records the source's stop).
  std::vector<sw::RecordingAudioBackend::Record> OneShots() const {
    // The records are copied, so a list a test holds survives audio->Clear().
    std::vector<sw::RecordingAudioBackend::Record> out;
    for (size_t i = 0; i < audio->Records().Size(); ++i)
      if (audio->Records()[i].call == Call::PlayOneShot) out.push_back(audio->Records()[i]);
    return out;
  }

  // Declared before audio, whose initializer takes the world: members are built in this order.
  sw::World world;
  std::shared_ptr<sw::RecordingAudioBackend> audio =
      std::make_shared<sw::RecordingAudioBackend>(world);
};

TEST_F(PlayRandomAudioTest, AddingItBringsAnAudioSourceUnlessOneIsThere) {
  sw::Entity& bare = world.CreateEntity("Bare");
  bare.AddComponent<PlayRandomAudio>()->PlayAudio(0);  // no clips: plays nothing
  std::vector<sw::AudioSource*> sources;
  bare.GetComponents(sources);
  EXPECT_EQ(sources.size(), 1u);

  sw::Entity& withSource = world.CreateEntity("WithSource");
  sw::AudioSource* own = withSource.AddComponent<sw::AudioSource>();
  auto* p = withSource.AddComponent<PlayRandomAudio>();
  sources.clear();
  withSource.GetComponents(sources);
  // Equal to the one source added by hand, so the component took it over and made no second one.
  EXPECT_EQ(sources, (std::vector<sw::AudioSource*>{own}));
  p->audioClips = {Clip("beep")};
  p->PlayAudio(0);
  ASSERT_EQ(OneShots().size(), 1u);
  EXPECT_EQ(OneShots()[0].sourceId, own->InstanceId());
  EXPECT_TRUE(world.GetLog().Captured().empty());
}

TEST_F(PlayRandomAudioTest, EveryEnablePlaysAOneShotWithItsOwnPitch) {
  // One play as it is realized and two from re-enabling make the three expected below.
  PlayRandomAudio& fixed = Sound({Clip("coin")}, 1, 1);
  Reenable(fixed);
  Reenable(fixed);
  auto played = OneShots();  // overlapping one-shots, never cutting the last one
  ASSERT_EQ(played.size(), 3u);
  for (const auto& r : played) {
    EXPECT_EQ(r.clipName, "coin");
    EXPECT_EQ(r.pitch, 1);
  }

  audio->Clear();
  PlayRandomAudio& varied = Sound({Clip("a"), Clip("b"), Clip("c")}, 0.8f, 1.2f);
  // Starts at 1 because Sound has already played once: 1 + 59 = 60.
  for (int i = 1; i < 60; ++i) Reenable(varied);
  played = OneShots();
  ASSERT_EQ(played.size(), 60u);
  std::set<std::string> clips;
  std::set<float> pitches;
  for (const auto& r : played) {
    clips.insert(r.clipName);
    pitches.insert(r.pitch);
    EXPECT_GE(r.pitch, 0.8f);
    EXPECT_LE(r.pitch, 1.2f);
  }
  EXPECT_EQ(clips, (std::set<std::string>{"a", "b", "c"}));
  EXPECT_GT(pitches.size(), 50u);  // drawn per play, not once
}

TEST_F(PlayRandomAudioTest, WithoutPlayOnAwakeOnlyPlayAudioPlays) {
  PlayRandomAudio& p = Sound({Clip("a"), Clip("b")}, 0.9f, 1.1f, false);
  Reenable(p);
  EXPECT_TRUE(OneShots().empty());
  p.PlayAudio(1);
  ASSERT_EQ(OneShots().size(), 1u);
  EXPECT_EQ(OneShots()[0].clipName, "b");

  // An index outside the list plays nothing and leaves the source's pitch alone.
  sw::AudioSource& source = *p.GetEntity().GetComponent<sw::AudioSource>();
  // A known value, so that a pitch drawn for a refused index would show.
  source.pitch = 1;
  // Two clips make 0 and 1 valid; 2 is the first index past the end.
  p.PlayAudio(2);
  p.PlayAudio(-1);
  EXPECT_EQ(OneShots().size(), 1u);
  EXPECT_EQ(source.pitch, 1);
}

TEST_F(PlayRandomAudioTest, PlayingLeavesTheGameplayDrawsAsTheyWere) {
  // A sound added to a scene must not move where coins fly or what a kill scores.
  sw::seedRandom(11);
  const float expected = sw::randomFloat(0, 1);
  // The same seed again, so the next draw gives expected unless a sound takes it first.
  sw::seedRandom(11);
  PlayRandomAudio& p = Sound({Clip("a"), Clip("b")}, 0.8f, 1.2f);
  for (int i = 0; i < 5; ++i) Reenable(p);
  p.PlayAudio(1);
  // One as it is realized, five from re-enabling and one direct call: 1 + 5 + 1 = 7.
  EXPECT_EQ(OneShots().size(), 7u);
  EXPECT_EQ(sw::randomFloat(0, 1), expected);
}

}  // namespace
}  // namespace starward
