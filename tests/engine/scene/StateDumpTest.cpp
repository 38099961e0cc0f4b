/*
 * Checks that a world's state can be dumped to JSON text and loaded again as a scene. Two tests
 * dump the fixture's world, load the text into a second World with the same asset root, and
 * require that world's dump to match character for character. The third checks the layout and
 * number format of the JSON itself. Comparing whole dumps catches any written field that is lost
 * or changed on the way, and single checks then cover what equal text alone could not prove.
 */
#include <gtest/gtest.h>

#include <bit>
#include <limits>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/scene/StateDump.h"
#include "tests/engine/scene/SceneTestTypes.h"
#include "tests/support/WorldFixture.h"

namespace sw::test {
namespace {

using StateDump = SceneTest;

// Picks values that are easy to lose on the way: fractions with no exact binary form, map keys out
// of order, infinities, two different NaNs, and references to a child, a component, a template and
// a data asset.
constexpr const char* kScene = R"json({"entities": [
  {"name": "Ship", "tag": "Player", "position": [1.1, -2, 3], "rotation": [10, 20, 30],
   "scale": [1, 2, 0.3],
   "components": [
    {"type": "Health", "maxHealth": 7, "regen": 0.1, "turn": [0, 45, 0],
     "steps": [0.2, 1e-7, "Infinity", "-Infinity", "NaN", "NaN(0xFFC00001)"],
     "table": {"z": 1, "a": 2}, "weights": {"q": 1, "b": 2},
     "stats": {"owner": "Ship/Gun"}, "history": [{"hits": 2, "names": ["x"]}],
     "hitEffect": {"template": "Spark"}, "probe": "Ship/Gun",
     "anything": {"entity": "Ship/Gun", "component": "Health"}, "profile": "Fast",
     "onDeath": [{"target": "Ship/Gun", "operation": "SetActive", "argument": false},
                 {"target": "Ship", "component": "Health", "operation": "TakeDamage",
                  "argument": 0.3},
                 {"target": "Ship", "component": "Health", "operation": "Follow",
                  "argument": "Ship/Gun"},
                 {"target": "Ship", "component": "Health", "operation": "SwitchProfile",
                  "argument": {"asset": "Fast"}}]},
    {"type": "Probe", "enabled": false, "health": "Ship"}],
   "children": [{"name": "Gun", "active": false,
                 "components": [{"type": "Probe"}, {"type": "Health"}]}]},
  {"name": "Keeper"}
]})json";

TEST_F(StateDump, ADumpLoadsBackToTheSameDump) {
  Write("templates/Spark.json", R"({"components": [{"type": "Probe", "pings": 3}]})");
  Write("data/Fast.json", R"({"type": "Profile", "speed": 2})");
  WriteScene("Full", kScene);
  scenes.LoadScene("Full");
  world.KeepAcrossScenes(*world.FindByPath("Keeper"));
  std::string first = DumpStateText(world);
  Write("dump.json", first);

  World other;
  test::QuietLog(other);
  SceneManager& again = SceneManager::Of(other);
  // The dump only names Spark and Fast, so the second world needs the same root to find their
  // files.
  again.SetAssetRoot(Root());
  again.LoadScene(Root() + "/dump.json");
  // The scene name comes from the dump's content, not from the file name dump.json.
  EXPECT_EQ(other.ActiveSceneName(), "Full");
  EXPECT_EQ(DumpStateText(other), first);
  // Non-finite numbers come back bit for bit.
  const auto& steps = other.FindByPath("Ship")->GetComponent<Health>()->steps;
  ASSERT_EQ(steps.size(), 6u);
  EXPECT_EQ(steps[2], std::numeric_limits<float>::infinity());
  EXPECT_EQ(steps[3], -std::numeric_limits<float>::infinity());
  // A NaN never equals itself, so the bits are compared. Plain "NaN" stands for 0x7FC00000, and
  // other patterns carry their bits in the text.
  EXPECT_EQ(std::bit_cast<uint32_t>(steps[4]), 0x7FC00000u);
  EXPECT_EQ(std::bit_cast<uint32_t>(steps[5]), 0xFFC00001u);
  // The second world is destroyed at the end of this scope while the fixture's world lives on, so
  // that one is made current again first.
  world.MakeCurrent();
}

// What a level makes as it runs: copies that share a name, a data asset made in code, and an
// action whose target has been destroyed. The dump must name each so that it loads back.
TEST_F(StateDump, CopiesNamedAlikeAndWhatCodeMadeLoadBack) {
  WriteScene("Wave", R"({"entities": [{"name": "Wave"}, {"name": "Boss", "components": [
    {"type": "Health", "onDeath": [{"target": "Gone", "operation": "SetActive", "argument": true}]}]},
    {"name": "Gone"}]})");
  scenes.LoadScene("Wave");
  Entity& wave = *world.FindByPath("Wave");
  std::vector<Entity*> darts;
  // All three copies share the path Wave/Dart. Their numbers tell them apart after loading:
  // maxHealth is 10, 11, 12 and pings 0, 1, 2.
  for (int i = 0; i < 3; ++i) {
    darts.push_back(&world.CreateEntity("Dart", &wave));
    darts.back()->AddComponent<Health>()->maxHealth = 10 + i;
    darts.back()->AddComponent<Probe>()->pings = i;
  }
  // Leaves Boss with an action whose target no longer exists.
  world.DestroyImmediate(*world.FindByPath("Gone"));
  Health& boss = *world.FindByPath("Boss")->GetComponent<Health>();
  boss.hitEffect = Ref<Entity>(darts[2]);
  boss.probe = Ref<Probe>(darts[1]->GetComponent<Probe>());
  // Borrows the loaded SetActive operation for a second action, aimed at the first dart.
  boss.onDeath.AddBound({Ref<Object>(darts[0]), boss.onDeath.Bound()[0].operation, false});
  // Made in code, this profile has no asset file to be named by, so the dump has to contain its
  // values.
  auto made = std::make_shared<Profile>();
  made->speed = 9;
  boss.profile = made;
  const std::string first = DumpStateText(world);
  Write("dump.json", first);

  World other;
  test::QuietLog(other);
  SceneManager& again = SceneManager::Of(other);
  again.SetAssetRoot(Root());
  ASSERT_NO_THROW(again.LoadScene(Root() + "/dump.json"));
  EXPECT_EQ(DumpStateText(other), first);
  const Health& loaded = *other.FindByPath("Boss")->GetComponent<Health>();
  ASSERT_TRUE(loaded.hitEffect);
  // 12 marks the third dart; a reference by path alone could have led to the first, with 10.
  EXPECT_EQ(loaded.hitEffect->GetComponent<Health>()->maxHealth, 12);
  ASSERT_TRUE(loaded.probe);
  EXPECT_EQ(loaded.probe->pings, 1);
  // The action without a target is kept, so the list has the same length and order as before.
  ASSERT_EQ(loaded.onDeath.Bound().size(), 2u);
  EXPECT_FALSE(loaded.onDeath.Bound()[0].target);  // still gone, skipped when the list runs
  EXPECT_EQ(loaded.onDeath.Bound()[1].target.Get(), other.FindByPath("Wave")->Child(0));
  ASSERT_NE(loaded.profile, nullptr);
  EXPECT_FLOAT_EQ(loaded.profile->speed, 9);
  world.MakeCurrent();
}

TEST_F(StateDump, WritesPathsFlagsPosesAndFieldsInRegistrationOrder) {
  Write("templates/Spark.json", R"({"components": [{"type": "Probe"}]})");
  Write("data/Fast.json", R"({"type": "Profile"})");
  WriteScene("Full", kScene);
  scenes.LoadScene("Full");
  world.Tick(0.25f);
  Json dump = DumpState(world);
  // One tick of 0.25 gives frame 1 and time 0.25, a value binary floating point holds exactly, so
  // plain equality works.
  EXPECT_EQ(dump["frame"], 1);
  EXPECT_EQ(dump["time"], 0.25);
  const Json& ship = dump["scenes"][0]["entities"][0];
  EXPECT_EQ(ship["path"], "Ship");
  EXPECT_EQ(ship["tag"], "Player");
  // The text is compared because the format matters: the float 1.1 must be written in its short
  // form, without the extra digits it gains as a double.
  EXPECT_EQ(ship["position"].dump(), "[1.1,-2.0,3.0]");
  EXPECT_EQ(ship["world"]["scale"].dump(), "[1.0,2.0,0.3]");
  const Json& gun = ship["children"][0];
  EXPECT_EQ(gun["path"], "Ship/Gun");
  EXPECT_EQ(gun["active"], false);
  EXPECT_EQ(gun["activeInHierarchy"], false);
  const Json& health = ship["components"][0];
  EXPECT_EQ(health["type"], "Health");
  EXPECT_EQ(health.begin().key(), "type");
  // Two steps past "type": one other key comes between it and the first registered field.
  EXPECT_EQ((++ ++health.begin()).key(), "invulnerable");  // then fields, as registered
  EXPECT_EQ(health["regen"].dump(), "0.1");
  EXPECT_EQ(health["steps"].dump(),
            R"x([0.2,1e-07,"Infinity","-Infinity","NaN","NaN(0xFFC00001)"])x");
  EXPECT_EQ(health["table"].dump(), R"({"a":2,"z":1})");
  // The weights are held in an unordered map, so the writer has to sort the keys for equal states
  // to give equal text.
  EXPECT_EQ(health["weights"].dump(), R"({"b":2.0,"q":1.0})");
  EXPECT_EQ(health["hitEffect"].dump(), R"({"template":"Spark"})");
  // The scene file gave just the path Ship/Gun; the dump adds the component type.
  EXPECT_EQ(health["probe"].dump(), R"({"entity":"Ship/Gun","component":"Probe"})");
  EXPECT_EQ(health["profile"], "Fast");
  EXPECT_EQ(health["stats"]["owner"], "Ship/Gun");
  // An asset given as an argument keeps the object form, while the profile field above is written
  // as a bare name.
  EXPECT_EQ(health["onDeath"].dump(),
            R"([{"target":"Ship/Gun","operation":"SetActive","argument":false},)"
            R"({"target":"Ship","component":"Health","operation":"TakeDamage","argument":0.3},)"
            R"({"target":"Ship","component":"Health","operation":"Follow","argument":"Ship/Gun"},)"
            R"({"target":"Ship","component":"Health","operation":"SwitchProfile",)"
            R"("argument":{"asset":"Fast"}}])");
  EXPECT_EQ(ship["components"][1]["enabled"], false);

  // A reference whose target is gone is written as null.
  world.DestroyImmediate(*world.FindByPath("Ship/Gun"));
  // Dumps again, since the earlier dump is a snapshot that still shows Gun.
  EXPECT_TRUE(DumpState(world)["scenes"][0]["entities"][0]["components"][0]["probe"].is_null());
}

}  // namespace
}  // namespace sw::test
