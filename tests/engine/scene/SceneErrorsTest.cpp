/*
 * Loads faulty scenes, templates and data assets and checks both the error text and what is left
 * of the world afterwards. The table kCases drives one parameterized test, which puts each entity
 * list into a scene file, loads it over a running scene and looks for the expected pieces of the
 * message. The SceneFileErrors tests cover what does not fit that table: malformed files, errors
 * inside files that a scene refers to, clean-up after a failure, and limits on depth. Some of them
 * also load a good scene, to show that a limit or a failure does not get in the way of valid
 * files.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "tests/engine/scene/SceneTestTypes.h"

namespace sw::test {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;

// One faulty entity list and the pieces its error message must contain. A new row in kCases
// becomes a test of its own.
struct ErrorCase {
  // Becomes the test's name once other characters are turned into '_', so two rows must still
  // differ after that.
  const char* what;
  // Pasted in as the value of "entities", so it needs its own square brackets. Apart from the
  // mistake under test it should be valid, or another error may be reported first.
  const char* entities;  // the scene's entity list
  // Each piece must occur somewhere in the message; their order is not checked. Splitting the text
  // lets a row leave out parts that vary, such as the folder before "audio/sfx_nope.wav".
  std::vector<std::string> expected;
};

// Each message names the file, the entity path and the field it is about.
const ErrorCase kCases[] = {
    {"unknown component type",
     R"([{"name": "A", "children": [{"name": "B", "components": [{"type": "Heath"}]}]}])",
     {"Bad.json: entity 'A/B', component Heath: unknown component type 'Heath'",
      "did you mean 'Health'?"}},
    {"unknown field",
     R"([{"name": "A", "components": [{"type": "Health", "maxHelth": 3}]}])",
     {"Bad.json: entity 'A', component Health, field 'maxHelth': unknown field",
      "did you mean 'maxHealth'?"}},
    {"unknown field in a record",
     R"([{"name": "A", "components": [{"type": "Health", "history": [{}, {"hit": 1}]}]}])",
     {"entity 'A', component Health, field 'history[1].hit': Stats has no field 'hit'"}},
    {"wrong value type",
     R"([{"name": "A", "components": [{"type": "Health", "maxHealth": "ten"}]}])",
     {"entity 'A', component Health, field 'maxHealth': expected an integer, got \"ten\""}},
    {"wrong type inside a list",
     R"([{"name": "A", "components": [{"type": "Health", "steps": [1, true]}]}])",
     {"field 'steps[1]': expected a number, got true"}},
    {"fraction for an integer",
     R"([{"name": "A", "components": [{"type": "Health", "maxHealth": 2.5}]}])",
     {"field 'maxHealth': expected an integer, got 2.5"}},
    {"vector of the wrong length",
     R"([{"name": "A", "position": [1, 2]}])",
     {"entity 'A', field 'position': expected a list of 3 numbers"}},
    {"dangling entity reference",
     R"([{"name": "A", "components": [{"type": "Health", "hitEffect": "A/Nope"}]}])",
     {"entity 'A', component Health, field 'hitEffect': no entity 'A/Nope' in this file"}},
    {"reference to an entity without the component",
     R"([{"name": "A", "components": [{"type": "Health", "probe": "A"}]}])",
     {"field 'probe': entity 'A' has no Probe component"}},
    {"ambiguous reference",
     R"([{"name": "A", "components": [{"type": "Health", "hitEffect": "B"}]},
         {"name": "B"}, {"name": "B"}])",
     {"field 'hitEffect': reference 'B' is ambiguous: 2 entities have this path",
      "pick one with {\"entity\": \"B\", \"index\": n}"}},
    {"index past the entities that share a path",
     R"([{"name": "A", "components": [{"type": "Health", "hitEffect": {"entity": "B", "index": 2}}]},
         {"name": "B"}, {"name": "B"}])",
     {"field 'hitEffect': no entity 'B' with index 2: 2 entities have this path (index 0 to 1)"}},
    {"index on a template's entity",
     R"([{"name": "A", "components": [{"type": "Health",
         "hitEffect": {"template": "Ghost", "entity": "Ghost", "index": 0}}]}])",
     {"field 'hitEffect': \"index\" picks one of this file's entities that share"}},
    {"missing template",
     R"([{"name": "A", "components": [{"type": "Health", "hitEffect": {"template": "Ghost"}}]}])",
     {"templates/Ghost.json: cannot open", "needed by", "entity 'A', component Health",
      "field 'hitEffect'"}},
    {"data asset of another type name",
     R"([{"name": "A", "components": [{"type": "Health", "profile": "Wrong"}]}])",
     {"data/Wrong.json: data asset 'Wrong' is a Stats, not a Profile", "field 'profile'"}},
    {"unknown operation",
     R"([{"name": "A", "components": [{"type": "Health", "onDeath": [
         {"target": "A", "component": "Health", "operation": "Explode"}]}]}])",
     {"entity 'A', component Health, field 'onDeath[0].operation': Health has no operation "
      "'Explode'"}},
    {"unknown operation without a component",
     R"([{"name": "A", "components": [{"type": "Health", "onDeath": [
         {"target": "A", "operation": "Explode"}]}]}])",
     {"field 'onDeath[0].operation': no operation 'Explode' on entity 'A'"}},
    {"ambiguous operation",
     R"([{"name": "A", "components": [{"type": "Probe"}, {"type": "Health", "onDeath": [
         {"target": "A", "operation": "Kill"}]}]}])",
     {"field 'onDeath[0].operation': operation 'Kill' is ambiguous on 'A' (Probe, Health)"}},
    {"dangling action target",
     R"([{"name": "A", "components": [{"type": "Health", "onDeath": [
         {"target": "Nobody", "operation": "SetActive", "argument": true}]}]}])",
     {"field 'onDeath[0].target': no entity 'Nobody' in this file"}},
    {"wrong argument type",
     R"([{"name": "A", "components": [{"type": "Health", "onDeath": [
         {"target": "A", "component": "Health", "operation": "TakeDamage", "argument": "x"}]}]}])",
     {"field 'onDeath[0].argument': expected a number, got \"x\""}},
    {"missing argument",
     R"([{"name": "A", "components": [{"type": "Health", "onDeath": [
         {"target": "A", "operation": "SetActive"}]}]}])",
     {"field 'onDeath[0]': operation 'SetActive' needs an argument (true or false)"}},
    {"argument for an operation that takes none",
     R"([{"name": "A", "components": [{"type": "Health", "onDeath": [
         {"target": "A", "component": "Health", "operation": "Kill", "argument": 1}]}]}])",
     {"field 'onDeath[0].argument': operation 'Kill' takes no argument"}},
    {"unknown entity key",
     R"([{"name": "A", "postion": [0, 0, 0]}])",
     {"Bad.json: entity 'A': unknown key 'postion'; did you mean 'position'?"}},
    {"entity without a name",
     R"([{"name": "A", "children": [{"tag": "x"}]}])",
     {"entity 'A/#1': an entity needs a \"name\""}},
    {"root entity without a name",
     R"([{"name": "A"}, {"tag": "x"}])",
     {"Bad.json: entity '#2': an entity needs a \"name\""}},
    {"name that is not text",
     R"([{"name": "A", "children": [{"name": "B"}, {"name": 7}]}])",
     {"Bad.json: entity 'A/#2': \"name\" expects a string, got 7"}},
    {"entity that is not an object",
     R"([{"name": "A"}, 5])",
     {"Bad.json: entity '#2': an entity is an object"}},
    {"text that is not UTF-8",
     "[{\"name\": \"A\"}, {\"name\": \"B\xFF\"}]",
     {"Bad.json:1:", "malformed JSON: text that is not UTF-8 (byte 0xFF)"}},
    {"missing mesh file",
     R"([{"name": "A", "children": [{"name": "B", "components": [
         {"type": "MeshRenderer", "meshName": "meshes/nope.obj"}]}]}])",
     {"Bad.json: entity 'A/B', component MeshRenderer, field 'meshName': no mesh "
      "'meshes/nope.obj': not a built-in shape",
      "assets/meshes/nope.obj"}},
    {"missing sound clip",
     R"([{"name": "A", "components": [{"type": "AudioSource", "clip": {"name": "sfx_nope"}}]}])",
     {"Bad.json: entity 'A', component AudioSource, field 'clip.name': no sound clip 'sfx_nope': "
      "no file ",
      "audio/sfx_nope.wav (or .ogg)"}},
    {"missing sound clip file with its extension",
     R"([{"name": "A", "components": [{"type": "AudioSource",
         "clip": {"name": "sfx_coin.mp3"}}]}])",
     {"field 'clip.name': no sound clip 'sfx_coin.mp3': no file ", "audio/sfx_coin.mp3"}},
    {"overlong UTF-8",
     "[{\"name\": \"\xC0\xAF\"}]",
     {"Bad.json:1:", "text that is not UTF-8 (byte 0xC0)"}},
};

class SceneErrors : public SceneTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(SceneErrors, StopTheLoadWithOneMessageAndLeaveTheRunningSceneAsItWas) {
  // For the row whose profile names "Wrong": the file exists and parses, so the load must fail on
  // the type name and not on a missing file.
  Write("data/Wrong.json", R"({"type": "Stats"})");
  WriteScene("Running", R"({"entities": [{"name": "Old", "components": [{"type": "Probe"}]}]})");
  scenes.LoadScene("Running");
  // Kept to compare addresses after the failed load: an entity rebuilt under the same name would
  // not do.
  Entity* old = world.FindByPath("Old");
  WriteScene("Bad", std::string(R"({"entities": )") + GetParam().entities + "}");

  std::string message = LoadError("Bad");
  for (const std::string& part : GetParam().expected) EXPECT_THAT(message, HasSubstr(part));
  // The message stays on one line even where it names two files, as for a missing template and the
  // scene that needs it.
  EXPECT_EQ(message.find('\n'), std::string::npos);

  EXPECT_EQ(world.ActiveSceneName(), "Running");
  EXPECT_EQ(world.FindByPath("Old"), old);
  // Entities of the refused scene must not be left in the world; the running scene has no "A" of
  // its own.
  EXPECT_EQ(world.FindByPath("A"), nullptr);
  // The running scene holds a Probe and no Health, so it adds nothing to this count. Anything
  // above 0 would mean that the refused scene got as far as creating components.
  EXPECT_EQ(Health::created, 0);
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them to be
// unique. "wrong value type" becomes "wrong_value_type".
INSTANTIATE_TEST_SUITE_P(Cases, SceneErrors, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name;
  // The cast matters because std::isalnum is undefined for negative values, which a plain char can
  // hold.
  for (const char* c = info.param.what; *c; ++c)
    name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
});

using SceneFileErrors = SceneTest;

TEST_F(SceneFileErrors, MalformedJsonNamesLineAndColumn) {
  // On the second line the indent takes columns 1 and 2, '{' is column 3, the comma column 15 and
  // the stray '}' column 16.
  WriteScene("Broken", "{\"entities\": [\n  {\"name\": \"A\",}\n]}");
  EXPECT_THAT(LoadError("Broken"),
              AllOf(HasSubstr("Broken.json:2:16: malformed JSON"),
                    HasSubstr("unexpected '}'; expected a key in double quotes")));
  WriteScene("Cut", "{\"entities\": [\n  {\"name\": \"A\"}\n");
  EXPECT_THAT(LoadError("Cut"), HasSubstr("Cut.json:3:1: malformed JSON"));
}

TEST_F(SceneFileErrors, ErrorsInsideTemplatesAndAssetsNameTheirOwnFile) {
  // The root has no "name" here, and the error path calls it 'Bullet' after the template. The
  // fault sits in a child to show that the path is followed inside the template's file too.
  Write("templates/Bullet.json",
        R"({"children": [{"name": "Trail", "components": [{"type": "Probe", "pings": "x"}]}]})");
  WriteScene("UsesBullet", R"({"entities": [
    {"name": "Gun", "components": [{"type": "Health", "hitEffect": {"template": "Bullet"}}]}]})");
  // The message has to give both places: the template's file, where the mistake is, and the scene
  // entity that asked for the template.
  EXPECT_THAT(LoadError("UsesBullet"),
              AllOf(HasSubstr("templates/Bullet.json: entity 'Bullet/Trail', component Probe, "
                              "field 'pings': expected an integer"),
                    HasSubstr("needed by"), HasSubstr("UsesBullet.json: entity 'Gun'")));
  // A template that failed to load must not stay registered, or a later load could find it half
  // built.
  EXPECT_EQ(world.FindTemplate("Bullet"), nullptr);

  // A data asset has no entities, so its message goes straight from the file to the field.
  Write("data/Odd.json", R"({"type": "Profile", "speed": [1]})");
  WriteScene("UsesOdd", R"({"entities": [{"name": "G", "components": [
    {"type": "Health", "profile": "Odd"}]}]})");
  EXPECT_THAT(LoadError("UsesOdd"),
              HasSubstr("data/Odd.json: field 'speed': expected a number, got [1]"));
  EXPECT_THAT(LoadError("Missing"), HasSubstr("scenes/Missing.json: cannot open"));
}

TEST_F(SceneFileErrors, TemplatesAndAssetsFirstLoadedForAFailedSceneAreDropped) {
  Write("templates/Good.json", R"({"components": [{"type": "Probe"}]})");
  Write("data/Fast.json", R"({"type": "Profile", "speed": 2})");
  // Order matters here: A comes first and brings in the template and the asset, then B fails
  // because false is not an integer. By then both files have loaded without error.
  WriteScene("HalfGood", R"({"entities": [
    {"name": "A", "components": [{"type": "Health", "hitEffect": {"template": "Good"},
                                  "profile": "Fast"}]},
    {"name": "B", "components": [{"type": "Health", "maxHealth": false}]}]})");
  EXPECT_THAT(LoadError("HalfGood"), HasSubstr("entity 'B'"));
  EXPECT_EQ(world.FindTemplate("Good"), nullptr);

  // Fixed, the same scene loads and finds fresh copies of both.
  WriteScene("HalfGood", R"({"entities": [
    {"name": "A", "components": [{"type": "Health", "hitEffect": {"template": "Good"},
                                  "profile": "Fast"}]}]})");
  scenes.LoadScene("HalfGood");
  EXPECT_NE(world.FindTemplate("Good"), nullptr);
  // A speed of 2 shows that the profile was read from Fast.json again and that the reference
  // reaches it.
  EXPECT_FLOAT_EQ(world.FindByPath("A")->GetComponent<Health>()->profile->speed, 2);
}

// Both kinds of nesting must end in an error message, since following them by recursion without a
// limit could exhaust the stack.
TEST_F(SceneFileErrors, DeepNestingIsALoadErrorNotACrash) {
  // A template that copies another, 3,000 deep; within the limit, a chain loads.
  for (int i = 0; i < 3000; ++i)
    Write("templates/T" + std::to_string(i) + ".json", R"({"name": "T)" + std::to_string(i) +
                                                           R"(", "template": "T)" +
                                                           std::to_string(i + 1) + R"("})");
  // Ends the chain: T0 copies T1, and so on up to T2999, which copies this one. The Probe sits
  // only here, so finding it on an entity proves that the chain was followed to its end.
  Write("templates/T3000.json", R"({"components": [{"type": "Probe"}]})");
  WriteScene("Chain", R"({"entities": [{"name": "C", "template": "T0"}]})");
  EXPECT_THAT(LoadError("Chain"), HasSubstr(": templates copy templates more than 32 deep"));
  // T2970 to T3000 makes 31 templates, which stays within the limit of 32.
  WriteScene("Short", R"({"entities": [{"name": "C", "template": "T2970"}]})");
  scenes.LoadScene("Short");
  EXPECT_NE(world.FindByPath("C")->GetComponent<Probe>(), nullptr);

  // Entities nested 3,000 deep: the file's nesting limit, with its place.
  std::string deep;
  // Each entity opens an object and a list, and the next loop closes both, so the JSON is balanced
  // and about 6,000 levels deep. Depth is then the one thing to complain about.
  for (int i = 0; i < 3000; ++i) deep += R"({"name": "E", "children": [)";
  for (int i = 0; i < 3000; ++i) deep += "]}";
  WriteScene("Deep", R"({"entities": [)" + deep + "]}");
  EXPECT_THAT(LoadError("Deep"), AllOf(HasSubstr("Deep.json:1:"), HasSubstr("nests deeper than")));
}

TEST_F(SceneFileErrors, ManyComponentsOfOneTypeEachFillTheirOwn) {
  // Entries fill in the components that requirements added, in order, then add their own.
  std::string components = R"({"type": "Needy"}, {"type": "Probe"})";
  // Each Health gets its own number as maxHealth, so an entry that filled in the wrong component
  // would show.
  for (int i = 0; i < 3000; ++i)
    components += R"(, {"type": "Health", "maxHealth": )" + std::to_string(i) + "}";
  WriteScene("Many", R"({"entities": [{"name": "M", "components": [)" + components + "]}]}");
  scenes.LoadScene("Many");
  Entity& m = *world.FindByPath("M");
  // One Needy, one Probe and 3,000 Health make 3,002; a second Probe would make it 3,003.
  ASSERT_EQ(m.ComponentCount(), 3002u);  // the Probe entry took the one Needy brought
  // The required Probe comes before the Needy that asked for it, although the file lists Needy
  // first. The two take indexes 0 and 1, so the Health components start at 2.
  EXPECT_NE(dynamic_cast<Probe*>(&m.ComponentAt(0)), nullptr);
  // Samples entries 0, 999, 1998 and 2997. Entry 999, for instance, is the component at index 1001
  // and must have maxHealth 999.
  for (size_t i = 0; i < 3000; i += 999)
    EXPECT_EQ(static_cast<Health&>(m.ComponentAt(i + 2)).maxHealth, static_cast<int>(i));
}

TEST_F(SceneFileErrors, ATemplateCannotContainACopyOfItself) {
  // The copy is asked for by a child, so the loop runs through the template's own contents. The
  // error must name that child and say what is wrong, rather than report the depth limit that a
  // long chain runs into.
  Write("templates/Loop.json", R"({"children": [{"name": "Inner", "template": "Loop"}]})");
  WriteScene("UsesLoop", R"({"entities": [{"name": "L", "template": "Loop"}]})");
  EXPECT_THAT(LoadError("UsesLoop"),
              HasSubstr("templates/Loop.json: entity 'Loop/Inner': template 'Loop' would "
                        "contain a copy of itself"));
}

}  // namespace
}  // namespace sw::test
