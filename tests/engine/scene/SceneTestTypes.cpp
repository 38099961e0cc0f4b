/*
 * Registers the scene tests' types by name and implements their fixture. The registry is shared by
 * the whole process, while each test gets its own World and asset folder. The constructor
 * registers the types, points the scene manager at the new folder and clears the static counters,
 * so a test can write files and load at once; the destructor removes the folder.
 */
#include "tests/engine/scene/SceneTestTypes.h"

#include <fstream>
#include <random>

#include "engine/scene/EngineTypes.h"
#include "engine/scene/SceneLoadError.h"
#include "tests/support/WorldFixture.h"

namespace sw::test {

// Every fixture calls this, but the registry outlives them all, so the flag lets only the first
// call register.
void RegisterSceneTestTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  Registry& r = Registry::Instance();
  RegisterEngineTypes(r);
  r.Record<Stats>("Stats")
      .Field("hits", &Stats::hits)
      .Field("ratio", &Stats::ratio)
      .Field("names", &Stats::names)
      .Field("owner", &Stats::owner);
  r.DataAsset<Profile>("Profile")
      .Field("speed", &Profile::speed)
      .Field("amount", &Profile::amount)
      .Field("next", &Profile::next);
  r.Component<Probe>("Probe")
      .Field("pings", &Probe::pings)
      .Field("health", &Probe::health)
      .Operation("Ping", &Probe::Ping)
      .Operation("Kill", &Probe::Kill);
  // Dumps write fields in the order registered here, so moving a line changes the dump text.
  r.Component<Health>("Health")
      .Field("invulnerable", &Health::invulnerable)
      .Field("maxHealth", &Health::maxHealth)
      .Field("regen", &Health::regen)
      .Field("label", &Health::label)
      .Field("offset", &Health::offset)
      .Field("turn", &Health::turn)
      .Field("steps", &Health::steps)
      .Field("pair", &Health::pair)
      .Field("table", &Health::table)
      .Field("weights", &Health::weights)
      .Field("stats", &Health::stats)
      .Field("history", &Health::history)
      .Field("hitEffect", &Health::hitEffect)
      .Field("probe", &Health::probe)
      .Field("anything", &Health::anything)
      .Field("profile", &Health::profile)
      .Field("onDeath", &Health::onDeath)
      .Operation("TakeDamage", &Health::TakeDamage)
      .Operation("Kill", &Health::Kill)
      .Operation("Rename", &Health::Rename)
      .Operation("Follow", &Health::Follow)
      .Operation("SetLevel", &Health::SetLevel)
      .Operation("SwitchProfile", &Health::SwitchProfile)
      .Operation("invulnerable", &Health::invulnerable);
  r.Component<Needy>("Needy").Field("want", &Needy::want);
  r.Validate();
}

SceneTest::SceneTest() : scenes(SceneManager::Of(world)) {
  RegisterSceneTestTypes();
  test::QuietLog(world);
  std::random_device rd;
  // Two random numbers keep test processes that run at the same time out of each other's folders.
  root_ = std::filesystem::temp_directory_path() /
          ("starward-scene-" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(root_);
  scenes.SetAssetRoot(root_.string());
  // The counters are static and would otherwise carry over from the previous test.
  Health::created = 0;
  Health::prepared = 0;
}

SceneTest::~SceneTest() {
  // With an error code, a failed removal is ignored and does not throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
}

void SceneTest::Write(const std::string& relative, const std::string& text) {
  std::filesystem::path p = root_ / relative;
  std::filesystem::create_directories(p.parent_path());
  // The temporary stream closes at the end of this statement, so the text is on file before a load
  // reads it.
  std::ofstream(p, std::ios::binary) << text;
}

// Other exception types pass through and fail the test.
std::string SceneTest::LoadError(const std::string& name) {
  try {
    scenes.LoadScene(name);
  } catch (const SceneLoadError& e) {
    return e.what();
  }
  return "";
}

}  // namespace sw::test
