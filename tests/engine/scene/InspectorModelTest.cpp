/*
 * Loads a small scene, points an InspectorModel at the world and checks what the model lists,
 * shows and lets a user change. The fixture writes the files, loads the scene, marks one entity as
 * a survivor and refreshes, so a test starts with a filled tree. From there a test selects an
 * entity, reads its components through Field and edits them with calls that return an error text,
 * empty on success. Changes made directly to the world reach the model's lists at the next
 * Refresh, so tests refresh before they read them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/scene/InspectorModel.h"
#include "engine/scene/StateDump.h"
#include "tests/engine/scene/SceneTestTypes.h"

namespace sw::test {
namespace {

// No registration: the inspector lists it without fields.
class Unlisted : public Component {};

class Inspector : public SceneTest {
 protected:
  // The scene packs the awkward states into one tree: Ship's Probe is disabled, Gun is inactive,
  // and Barrel is active itself but sits under Gun. Tests index rows and components by their order
  // here, so moving an entry breaks them.
  Inspector() {
    Write("templates/Spark.json", R"({"components": [{"type": "Probe"}]})");
    WriteScene("Deck", R"json({"entities": [
      {"name": "Ship", "tag": "Player",
       "components": [{"type": "Health", "maxHealth": 7, "label": "hull", "probe": "Ship/Gun",
                       "hitEffect": {"template": "Spark"}},
                      {"type": "Probe", "enabled": false}],
       "children": [{"name": "Gun", "active": false, "components": [{"type": "Probe"}],
                     "children": [{"name": "Barrel"}]}]},
      {"name": "Keeper"}
    ]})json");
    scenes.LoadScene("Deck");
    // This comes before the refresh so that the first set of rows already shows Keeper as a
    // survivor.
    world.KeepAcrossScenes(*world.FindByPath("Keeper"));
    model.Refresh();
  }

  // The result refers to a field inside the model's own list, so read it at once and fetch it
  // again after an edit or a refresh. A bad index or an unknown name throws, which fails the test
  // instead of returning a reference to nothing.
  const InspectorField& Field(size_t component, const std::string& name) {
    for (const InspectorField& f : model.Components().at(component).fields)
      if (f.name == name) return f;
    throw std::runtime_error("no field " + name);
  }

  // The world belongs to the base fixture, so it is built before the model and destroyed after it.
  InspectorModel model{world};
};

TEST_F(Inspector, ListsEveryLoadedEntityDepthFirstWithSurvivorsLast) {
  const auto& rows = model.Entities();
  ASSERT_EQ(rows.size(), 4u);
  struct Expected {
    const char* path;
    int depth;
    size_t children;
    bool activeSelf, activeInHierarchy, survivor;
  };
  // Barrel shows why there are two active flags: its own is true, but the inactive Gun above it
  // makes the one for the hierarchy false. Depth counts from 0 at a root, and childCount takes
  // direct children, so Ship has 1 and not 2.
  const Expected expected[] = {{"Ship", 0, 1, true, true, false},
                               {"Ship/Gun", 1, 1, false, false, false},
                               {"Ship/Gun/Barrel", 2, 0, true, false, false},
                               {"Keeper", 0, 0, true, true, true}};
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(expected[i].path);
    EXPECT_EQ(rows[i].path, expected[i].path);
    EXPECT_EQ(rows[i].depth, expected[i].depth);
    EXPECT_EQ(rows[i].childCount, expected[i].children);
    EXPECT_EQ(rows[i].activeSelf, expected[i].activeSelf);
    EXPECT_EQ(rows[i].activeInHierarchy, expected[i].activeInHierarchy);
    EXPECT_EQ(rows[i].survivor, expected[i].survivor);
  }
  EXPECT_EQ(rows[0].name, "Ship");
  EXPECT_EQ(rows[0].tag, "Player");
  EXPECT_EQ(rows[0].scene, "Deck");
  EXPECT_EQ(rows[1].entity.Get(), world.FindByPath("Ship/Gun"));

  // The tree follows the world at the next refresh.
  world.CreateEntity("Late", world.FindByPath("Ship"));
  model.Refresh();
  ASSERT_EQ(model.Entities().size(), 5u);
  // Late is Ship's second child, so it follows the whole Gun subtree at rows 1 and 2 and pushes
  // Keeper to row 4.
  EXPECT_EQ(model.Entities()[3].path, "Ship/Late");
}

// The state dump serves as the expected result, so the inspector and the dump cannot drift apart
// in names, values or formatting.
TEST_F(Inspector, ShowsEachComponentsFieldsAsTheStateDumpWritesThem) {
  Entity* ship = world.FindByPath("Ship");
  // Added before the selection so that it is listed as the third component, after the two from the
  // file.
  ship->AddComponent<Unlisted>();
  model.Select(ship);
  const auto& components = model.Components();
  ASSERT_EQ(components.size(), 3u);
  // Copied by value, because the indexing yields a reference into a temporary that is gone after
  // this statement.
  const Json dumped = DumpState(world)["scenes"][0]["entities"][0]["components"];
  // Stops at the two registered components; Unlisted is checked separately below.
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(components[i].type);
    EXPECT_TRUE(components[i].registered);
    EXPECT_EQ(components[i].type, dumped[i]["type"]);
    EXPECT_EQ(components[i].enabled, dumped[i]["enabled"]);
    // A dumped component holds its type and enabled flag beside its fields. Matching the sizes
    // with 2 added rules out fields that one side has and the other lacks.
    ASSERT_EQ(components[i].fields.size() + 2, dumped[i].size());  // type, enabled
    for (const InspectorField& f : components[i].fields) {
      EXPECT_FALSE(f.failed) << f.name;
      EXPECT_EQ(f.value, dumped[i][f.name]) << f.name;
      EXPECT_EQ(f.text, dumped[i][f.name].dump()) << f.name;
    }
  }
  // The text is JSON, so a string keeps its quotes while a number has none.
  EXPECT_EQ(Field(0, "maxHealth").text, "7");
  EXPECT_EQ(Field(0, "label").text, "\"hull\"");
  // A reference is shown with its path and component, although the scene file gave just the path.
  EXPECT_EQ(Field(0, "probe").text, R"({"entity":"Ship/Gun","component":"Probe"})");
  EXPECT_EQ(Field(0, "hitEffect").text, R"({"template":"Spark"})");
  EXPECT_TRUE(Field(0, "regen").editable);
  EXPECT_FALSE(Field(0, "probe").editable);
  EXPECT_FALSE(Field(0, "turn").editable);
  EXPECT_FALSE(components[1].enabled);
  EXPECT_EQ(components[2].type, "Unlisted");
  EXPECT_FALSE(components[2].registered);
  EXPECT_TRUE(components[2].fields.empty());
}

TEST_F(Inspector, SetsScalarVectorAndTextFieldsThroughTheRegistryAndRefusesBadValues) {
  Entity* ship = world.FindByPath("Ship");
  auto& health = *ship->GetComponent<Health>();
  model.Select(ship);
  // A null textAfter skips the check of the shown text. The 'speed' case needs that, since Field
  // throws for a name the component lacks.
  struct Case {
    const char* field;
    Json value;
    const char* error;  // "" for success, else a part of the message
    const char* textAfter;
  };
  // The cases run in order on one component, so a refused edit must leave the value of the last
  // accepted one: maxHealth becomes 5 and stays 5 after 2.5, which is no integer, and after 1e12,
  // which is whole but too large.
  const Case cases[] = {
      {"maxHealth", 5, "", "5"},
      {"maxHealth", 2.5, "Health.maxHealth: expected an integer", "5"},
      {"maxHealth", 1e12, "out of range", "5"},
      {"regen", 0.75, "", "0.75"},
      {"regen", "fast", "expected a number", "0.75"},
      {"invulnerable", true, "", "true"},
      {"label", "armour", "", "\"armour\""},
      {"offset", Json::array({4, 5, 6}), "", "[4.0,5.0,6.0]"},
      // A bad element must not leave the first ones written.
      {"offset", Json::array({7, "x", 9}), "Health.offset[1]: expected a number", "[4.0,5.0,6.0]"},
      {"turn", Json::array({0, 0, 0, 1}), "Health.turn cannot be set here", nullptr},
      {"probe", "Ship", "cannot be set here", nullptr},
      {"speed", 1, "Health has no field 'speed'", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " = " + c.value.dump());
    const std::string error = model.SetField(0, c.field, c.value);
    // An empty string begins with its terminating zero, so success cases take the other branch.
    if (*c.error) {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    } else {
      EXPECT_EQ(error, "");
    }
    if (c.textAfter) {
      // There is no Refresh in this loop: SetField itself has to bring the shown text up to date.
      EXPECT_EQ(Field(0, c.field).text, c.textAfter);
    }
  }
  // These read the component itself, to prove that the edits went past the model's copy.
  EXPECT_EQ(health.maxHealth, 5);
  EXPECT_EQ(health.label, "armour");
  EXPECT_TRUE(health.invulnerable);
  EXPECT_EQ(health.offset.y, 5);
  const auto& log = world.GetLog().Captured();
  EXPECT_NE(std::find(log.begin(), log.end(), "Inspector: Health.maxHealth on 'Ship' set to 5"),
            log.end());

  // An index past the end is answered with a message, not an exception.
  EXPECT_EQ(model.SetField(9, "regen", 1), "'Ship' has no component 9");
  EXPECT_EQ(model.SetComponentEnabled(1, true), "");
  EXPECT_TRUE(ship->GetComponent<Probe>()->Enabled());
  EXPECT_TRUE(model.Components()[1].enabled);
  EXPECT_EQ(model.SetSelectedActive(false), "");
  model.Refresh();
  EXPECT_FALSE(model.Entities()[0].activeSelf);
  EXPECT_FALSE(model.Entities()[2].activeInHierarchy);
}

TEST_F(Inspector, ADestroyedSelectionReadsAsGoneAndRefusesEdits) {
  Entity* ship = world.FindByPath("Ship");
  model.Select(ship);
  world.DestroyComponent(*ship->GetComponent<Probe>());
  // Sent before a refresh, while the model still lists the Probe at index 1. The edit has to
  // notice that the component is gone and must not write to it.
  EXPECT_EQ(model.SetField(1, "pings", 3), "Probe on 'Ship' has been destroyed");
  model.Refresh();
  EXPECT_EQ(model.Components().size(), 1u);

  model.Select(world.FindByPath("Ship/Gun"));
  // Gun is selected, and destroying its parent takes it along.
  world.Destroy(*ship);
  world.Tick(1.0f / 60);
  model.Refresh();
  EXPECT_EQ(model.Selected(), nullptr);
  EXPECT_TRUE(model.SelectionGone());
  // The path outlives the entity, so that the refusals below can still name what was selected.
  EXPECT_EQ(model.SelectedPath(), "Ship/Gun");
  EXPECT_TRUE(model.Components().empty());
  EXPECT_EQ(model.SetField(0, "pings", 3), "'Ship/Gun' has been destroyed");
  EXPECT_EQ(model.SetSelectedActive(true), "'Ship/Gun' has been destroyed");
  ASSERT_EQ(model.Entities().size(), 1u);
  EXPECT_EQ(model.Entities()[0].path, "Keeper");

  // Clearing the selection also ends the gone state, and the refusal changes from "destroyed" to
  // "nothing is selected".
  model.Select(nullptr);
  EXPECT_FALSE(model.SelectionGone());
  EXPECT_EQ(model.SetField(0, "pings", 3), "nothing is selected");
}

}  // namespace
}  // namespace sw::test
