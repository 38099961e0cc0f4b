// A level's theme over the shared rig: the rig's music source plays the level's clip from its
// very first enable, and the props the level replaces are never enabled at all.

#include "game/fx/LevelTheme.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "tests/support/WorldFixture.h"

namespace starward {
namespace {

/// Counts its own enables.
class EnableCount : public sw::Component {
 public:
  int enables = 0;
  void OnEnable() override { ++enables; }
};

std::vector<std::string> Plays(const sw::AudioSource& source) {
  std::vector<std::string> out;
  source.Journal().ForEach([&](const sw::ActionJournal::Entry& e) {
    out.push_back(std::string(e.action) + " " + e.clip);
  });
  return out;
}

struct Rig {
  sw::World world;
  sw::AudioSource* music = nullptr;
  EnableCount* props = nullptr;
  LevelTheme* theme = nullptr;

  /// The rig (music, props) and the theme, realized together as a scene file would be.
  explicit Rig(bool themed) {
    sw::test::QuietLog(world);
    world.CreateScene("Level");
    sw::Scene* scene = &world.ActiveScene();
    sw::Entity& rig = world.BuildEntity("Level", nullptr, scene);
    music = world.BuildEntity("Music", &rig, nullptr).AddComponent<sw::AudioSource>();
    music->clip = std::make_shared<sw::AudioClip>(sw::AudioClip{"music_level", 30});
    music->loop = true;
    music->playOnEnable = true;
    props = world.BuildEntity("Scenery", &rig, nullptr).AddComponent<EnableCount>();
    sw::Entity& own = world.BuildEntity("Theme", nullptr, scene);
    if (themed) {
      theme = own.AddComponent<LevelTheme>();
      theme->music = music;
      theme->clip = std::make_shared<sw::AudioClip>(sw::AudioClip{"music_drift", 38.4f});
      theme->hide.push_back(&props->GetEntity());
    }
    sw::Entity* roots[] = {&rig, &own};
    world.Realize(roots);
    world.Tick(0.02f);
  }
};

TEST(LevelThemeTest, TheRigPlaysTheLevelsMusicFromTheStartAndNeverShowsWhatItReplaces) {
  const Rig plain(false);
  EXPECT_EQ(Plays(*plain.music), (std::vector<std::string>{"Play music_level"}));
  EXPECT_EQ(plain.props->enables, 1);

  const Rig themed(true);
  EXPECT_EQ(Plays(*themed.music), (std::vector<std::string>{"Play music_drift"}));
  EXPECT_EQ(themed.props->enables, 0);
  EXPECT_FALSE(themed.props->GetEntity().ActiveSelf());
}

}  // namespace
}  // namespace starward
