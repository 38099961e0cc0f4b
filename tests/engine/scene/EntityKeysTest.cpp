/*
 * Checks that an entity made from a template has the same state however the copy is made, and that
 * a scene file can override that state. The fixture puts kState into both a hand-written entity
 * and a template, DumpState turns the world into JSON, and Dumped picks out the entities to
 * compare. The keys come from sw::EntityKeys(), so a new State key is compared without a change to
 * the loops. That call is qualified because the fixture alias here hides the name.
 */
#include "engine/scene/EntityKeys.h"

#include <gtest/gtest.h>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/scene/StateDump.h"
#include "tests/engine/scene/SceneTestTypes.h"

namespace sw::test {
namespace {

using EntityKeys = SceneTest;

// Every state key away from its default, and a child, so that a copy that drops a key, or drops
// it below the root, shows in the dump.
constexpr const char* kState = R"("tag": "Cargo", "active": false, "position": [1, -2, 3],
  "rotation": [10, 20, 30], "scale": [2, 0.5, 3])";

// Searches the root entities of the dump's first scene and returns the first match, or null;
// children are not searched. The pointer goes into `dump`, which must outlive it.
const Json* Dumped(const Json& dump, const std::string& name) {
  for (const Json& e : dump["scenes"][0]["entities"])
    if (e["name"] == name) return &e;
  return nullptr;
}

TEST_F(EntityKeys, EveryCopyOfATemplateCarriesEveryStateKey) {
  Write("templates/Crate.json",
        std::string(R"({)") + kState + R"(, "children": [{"name": "Lid", )" + kState + "}]}");
  WriteScene("Copies", std::string(R"({"entities": [{"name": "Written", )") + kState +
                           R"(, "children": [{"name": "Lid", )" + kState +
                           R"(}]}, {"name": "Plain", "children": [{"name": "Lid"}]},
                   {"name": "Loaded", "template": "Crate"}]})");
  scenes.LoadScene("Copies");
  const Entity& crate = scenes.LoadTemplate("Crate");
  world.Instantiate(crate).SetName("Instantiated");
  World::PreparedCopy prepared = world.PrepareCopy(crate);
  // Placed with the template's own position and rotation, so these two keys must still equal
  // Written's.
  world.Instantiate(prepared, crate, crate.LocalPosition(), crate.LocalRotation())
      .SetName("Prepared");
  const Json dump = DumpState(world);

  const Json* written = Dumped(dump, "Written");
  const Json* plain = Dumped(dump, "Plain");
  ASSERT_TRUE(written && plain);
  for (const EntityKeyInfo& k : sw::EntityKeys()) {
    if (k.role != EntityKeyRole::State) continue;
    SCOPED_TRACE(k.name);
    // The fixture must move each state key off its default, or the copies prove nothing.
    ASSERT_NE((*written)[k.name], (*plain)[k.name]) << "give the fixture a value for this key";
    for (const char* copy : {"Loaded", "Instantiated", "Prepared"}) {
      SCOPED_TRACE(copy);
      const Json* c = Dumped(dump, copy);
      ASSERT_TRUE(c);
      EXPECT_EQ((*c)[k.name], (*written)[k.name]);
      EXPECT_EQ((*c)["children"][0][k.name], (*written)["children"][0][k.name]);
    }
  }
}

TEST_F(EntityKeys, AFileOverridesEachStateKeyOfItsTemplate) {
  Write("templates/Crate.json", std::string(R"({)") + kState + "}");
  WriteScene("Override", R"({"entities": [
    {"name": "Crate", "template": "Crate", "tag": "Untagged", "active": true,
     "position": [0, 0, 0], "rotation": [0, 0, 0], "scale": 1},
    {"name": "Plain"}]})");
  scenes.LoadScene("Override");
  const Json dump = DumpState(world);
  for (const EntityKeyInfo& k : sw::EntityKeys()) {
    if (k.role != EntityKeyRole::State) continue;
    SCOPED_TRACE(k.name);
    // Plain gives no state key, so it shows the defaults. Crate's file writes those values over
    // kState, so an override that was ignored would leave the template's value, such as the tag
    // "Cargo".
    EXPECT_EQ((*Dumped(dump, "Crate"))[k.name], (*Dumped(dump, "Plain"))[k.name]);
  }
}

}  // namespace
}  // namespace sw::test
