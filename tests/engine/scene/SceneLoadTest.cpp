/*
 * Checks how scenes, templates and data assets written as JSON become live entities and
 * components. The tests write their files under the fixture's temporary root, load a scene through
 * the fixture's scenes, then find entities by path in world and compare fields with the JSON or
 * with the defaults in the test types. Later tests copy templates, change scenes and ask for a
 * load from inside a frame handler. Files must exist before the load that reads them, and a
 * pointer from FindByPath is good only while its entity lives, so the scene-change test holds Ref
 * instead.
 */
#include <gtest/gtest.h>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLoadError.h"
#include "tests/engine/scene/SceneTestTypes.h"

namespace sw::test {
namespace {

using SceneLoad = SceneTest;

// Ship gives nearly every Health field a value that differs from its default, so a field the
// loader skipped would show. Gun's Health entry holds only a type and shows the defaults.
TEST_F(SceneLoad, ReadsEveryKindOfFieldAndKeepsDefaultsForTheRest) {
  Write("data/Fast.json",
        R"json({"type": "Profile", "speed": 9.5, "amount": 3, "next": "Slow"})json");
  Write("data/Slow.json", R"json({"type": "Profile", "speed": 0.5})json");
  WriteScene("Level", R"json({"entities": [
    {"name": "Ship", "tag": "Player", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2,
     "components": [
      {"type": "Health", "invulnerable": true, "maxHealth": 42, "regen": 0.1, "label": "hero",
       "offset": [4, 5, 6], "turn": [0, 0, 0, 1], "steps": [1, 2.5], "pair": [7, 8],
       "table": {"a": 1, "b": 2}, "weights": {"x": 0.5},
       "stats": {"hits": 3, "names": ["p", "q"], "owner": "Ship/Gun"},
       "history": [{"hits": 1}, {"ratio": 2}],
       "profile": "Fast"},
      {"type": "Probe", "enabled": false}],
     "children": [{"name": "Gun", "active": false, "components": [{"type": "Health"}]}]}
  ]})json");
  scenes.LoadScene("Level");

  ASSERT_EQ(world.ActiveSceneName(), "Level");
  Entity* ship = world.FindByPath("Ship");
  Entity* gun = world.FindByPath("Ship/Gun");
  ASSERT_TRUE(ship && gun);
  EXPECT_EQ(ship->Tag(), "Player");
  EXPECT_EQ(ship->LocalPosition(), (Vec3{1, 2, 3}));
  // A single number for scale applies to all three axes.
  EXPECT_EQ(ship->LocalScale(), (Vec3{2, 2, 2}));
  // Three numbers for a rotation are angles in degrees: 90 about y turns the forward axis onto +x.
  // The result goes through float trigonometry, hence the tolerance.
  EXPECT_NEAR((ship->LocalRotation() * Vec3::Forward()).x, 1.0f, 1e-5f);
  EXPECT_FALSE(gun->ActiveSelf());

  auto* h = ship->GetComponent<Health>();
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(h->invulnerable);
  EXPECT_EQ(h->maxHealth, 42);
  EXPECT_FLOAT_EQ(h->regen, 0.1f);
  EXPECT_EQ(h->label, "hero");
  EXPECT_EQ(h->offset, (Vec3{4, 5, 6}));
  EXPECT_EQ(h->steps, (std::vector<float>{1, 2.5f}));
  EXPECT_EQ(h->pair, (std::array<int32_t, 2>{7, 8}));
  EXPECT_EQ(h->table, (std::map<std::string, int32_t>{{"a", 1}, {"b", 2}}));
  EXPECT_FLOAT_EQ(h->weights.at("x"), 0.5f);
  EXPECT_EQ(h->stats.hits, 3);
  EXPECT_FLOAT_EQ(h->stats.ratio, 0.5f);  // left out: the record's default
  EXPECT_EQ(h->stats.names, (std::vector<std::string>{"p", "q"}));
  // Gun is a child written after the component that names it, so this reference can only be filled
  // in once the child exists.
  EXPECT_EQ(h->stats.owner.Get(), gun);
  ASSERT_EQ(h->history.size(), 2u);
  // Each history element starts from the defaults of Stats, and its own JSON sets just what it
  // names: hits in the first, ratio in the second.
  EXPECT_EQ(h->history[0].hits, 1);
  EXPECT_FLOAT_EQ(h->history[1].ratio, 2);
  ASSERT_TRUE(h->profile);
  EXPECT_FLOAT_EQ(h->profile->speed, 9.5f);
  ASSERT_TRUE(h->profile->next);
  EXPECT_FLOAT_EQ(h->profile->next->speed, 0.5f);
  // Slow leaves amount out, so it has the default 1 and not the 3 of Fast, which refers to it.
  EXPECT_EQ(h->profile->next->amount, 1);

  EXPECT_FALSE(ship->GetComponent<Probe>()->Enabled());
  auto* plain = gun->GetComponent<Health>();
  EXPECT_EQ(plain->maxHealth, 10);
  EXPECT_EQ(plain->label, "none");
  EXPECT_EQ(plain->offset, (Vec3{1, 2, 3}));
}

// A and B refer to each other, so neither entity could be completed before the other exists. The
// JSON also mixes the short form, a plain path or asset name, with the object form, and both must
// reach the same objects.
TEST_F(SceneLoad, ResolvesReferencesToEntitiesComponentsTemplatesAndSharedAssets) {
  Write("templates/Spark.json", R"json({"components": [{"type": "Probe"}],
    "children": [{"name": "Glow"}]})json");
  Write("data/Fast.json", R"json({"type": "Profile", "speed": 3})json");
  WriteScene("Refs", R"json({"entities": [
    {"name": "A", "components": [
      {"type": "Health", "hitEffect": {"template": "Spark"}, "probe": "B",
       "anything": {"entity": "B", "component": "Health"}, "profile": {"asset": "Fast"}}]},
    {"name": "B", "components": [{"type": "Probe", "health": "A"},
                                 {"type": "Health", "profile": "Fast",
                                  "hitEffect": {"template": "Spark", "entity": "Spark/Glow"}}]}
  ]})json");
  scenes.LoadScene("Refs");

  Entity* a = world.FindByPath("A");
  Entity* b = world.FindByPath("B");
  auto* ha = a->GetComponent<Health>();
  auto* hb = b->GetComponent<Health>();
  // The template file gives its root no name, so it is looked up by the name of the file.
  Entity* spark = world.FindTemplate("Spark");
  ASSERT_NE(spark, nullptr);
  EXPECT_TRUE(world.IsTemplate(*spark));
  EXPECT_FALSE(spark->ActiveInHierarchy());
  EXPECT_EQ(ha->hitEffect.Get(), spark);
  // An entity path beside the template name picks a part inside the template, here the child Glow.
  EXPECT_EQ(hb->hitEffect.Get(), spark->Child(0));
  // The JSON names just the entity B; the field's type, Ref<Probe>, selects the component on it.
  EXPECT_EQ(ha->probe.Get(), b->GetComponent<Probe>());
  // B has both a Probe and a Health, and a Ref<Component> accepts either, so the JSON has to name
  // the component.
  EXPECT_EQ(ha->anything.Get(), hb);
  EXPECT_EQ(b->GetComponent<Probe>()->health.Get(), ha);
  EXPECT_EQ(ha->profile, hb->profile);  // one object per asset name
  EXPECT_EQ(*scenes.DataAssetName(ha->profile.get()), "Fast");
}

// Needy requires a Probe, so one is there by the time the Probe entry is read. That entry must
// fill the existing component: two components in all, not three, with pings at 5.
TEST_F(SceneLoad, RequiredComponentsAreNotDuplicatedByTheirEntries) {
  WriteScene("Needs", R"json({"entities": [{"name": "N", "components": [
    {"type": "Needy", "want": 2}, {"type": "Probe", "pings": 5}]}]})json");
  scenes.LoadScene("Needs");
  Entity* n = world.FindByPath("N");
  ASSERT_EQ(n->ComponentCount(), 2u);
  EXPECT_EQ(n->GetComponent<Probe>()->pings, 5);
}

// The actions cover operations with no argument and with a bool, float, string, entity, int or
// data asset as argument. Leaving out the component aims at the entity, as SetActive does, yet
// Ping still reaches the Probe on Bell.
TEST_F(SceneLoad, EventListsCallComponentAndEntityOperationsWithTheirArguments) {
  WriteScene("Events", R"json({"entities": [
    {"name": "Boss", "components": [{"type": "Health", "onDeath": [
      {"target": "Door", "operation": "SetActive", "argument": false},
      {"target": "Boss", "component": "Health", "operation": "TakeDamage", "argument": 2.5},
      {"target": "Boss", "component": "Health", "operation": "Rename", "argument": "Dead"},
      {"target": "Boss", "component": "Health", "operation": "Follow", "argument": "Door"},
      {"target": "Boss", "component": "Health", "operation": "SetLevel", "argument": 4},
      {"target": "Boss", "component": "Health", "operation": "invulnerable", "argument": true},
      {"target": "Bell", "operation": "Ping"},
      {"target": "Bell", "component": "Probe", "operation": "SetEnabled", "argument": false},
      {"target": "Boss", "component": "Health", "operation": "SwitchProfile",
       "argument": {"asset": "Fast"}}
    ]}]},
    {"name": "Door"},
    {"name": "Bell", "components": [{"type": "Probe"}]}
  ]})json");
  Write("data/Fast.json", R"({"type": "Profile", "speed": 4})");
  scenes.LoadScene("Events");
  Entity* boss = world.FindByPath("Boss");
  Entity* door = world.FindByPath("Door");
  // Fetched before the list runs, because the Rename action changes the path under which Boss
  // could be found.
  auto* h = boss->GetComponent<Health>();
  auto* bell = world.FindByPath("Bell")->GetComponent<Probe>();
  h->onDeath.Invoke();
  EXPECT_FALSE(door->ActiveSelf());
  EXPECT_FLOAT_EQ(h->damageTaken, 2.5f);
  EXPECT_EQ(boss->Name(), "Dead");
  // This action comes after Rename and still reaches its target, so targets are bound to objects
  // at load and not looked up by path on each Invoke.
  EXPECT_EQ(h->followed.Get(), door);
  EXPECT_EQ(h->level, 4);
  // This operation is a registered data member and not a method: invoking it assigns the argument
  // to the field.
  EXPECT_TRUE(h->invulnerable);
  EXPECT_EQ(bell->pings, 1);
  EXPECT_FALSE(bell->Enabled());
  ASSERT_NE(h->profile, nullptr);
  EXPECT_FLOAT_EQ(h->profile->speed, 4);
  EXPECT_TRUE(world.GetLog().Captured().empty());
}

// The template's parts refer to each other by path. In a copy these references must lead to the
// copy's own parts, wherever they are stored: in a field, a nested record, a list of records or an
// event list. Otherwise a spawned enemy would act on the template.
TEST_F(SceneLoad, CopiesOfATemplateRepointReferencesIntoTheCopy) {
  Write("templates/Enemy.json", R"json({"name": "Enemy", "components": [
      {"type": "Health", "hitEffect": "Enemy/Turret", "probe": "Enemy/Turret",
       "stats": {"owner": "Enemy/Turret"}, "history": [{"owner": "Enemy"}],
       "onDeath": [{"target": "Enemy/Turret", "operation": "Ping"}]}],
    "children": [{"name": "Turret", "components": [{"type": "Probe", "health": "Enemy"}]}]})json");
  WriteScene("Spawn", R"json({"entities": [
    {"name": "Spawner", "components": [{"type": "Health", "hitEffect": {"template": "Enemy"}}]},
    {"name": "Wave", "children": [
      {"template": "Enemy", "name": "First", "position": [5, 0, 0],
       "components": [{"type": "Health", "maxHealth": 3}]}]}]})json");
  scenes.LoadScene("Spawn");

  // A copy written into the scene file, with an override.
  Entity* first = world.FindByPath("Wave/First");
  ASSERT_NE(first, nullptr);
  // The Health entry beside the template name changes the Health that came with the copy and adds
  // no second one.
  ASSERT_EQ(first->ComponentCount(), 1u);
  auto* fh = first->GetComponent<Health>();
  EXPECT_EQ(fh->maxHealth, 3);
  EXPECT_EQ(first->LocalPosition(), (Vec3{5, 0, 0}));
  // The copy is called First and not Enemy, so its references cannot depend on the path written in
  // the template.
  EXPECT_EQ(fh->hitEffect.Get(), first->Child(0));
  EXPECT_EQ(first->Child(0)->GetComponent<Probe>()->health.Get(), fh);

  // A copy made at run time.
  Entity* templ = world.FindByPath("Spawner")->GetComponent<Health>()->hitEffect.Get();
  // Spawner lies outside the template, so its reference stays on the template itself and serves as
  // the source for Instantiate.
  ASSERT_NE(templ, nullptr);
  Entity& copy = world.Instantiate(*templ);
  auto* h = copy.GetComponent<Health>();
  Entity* turret = copy.Child(0);
  EXPECT_EQ(h->hitEffect.Get(), turret);
  EXPECT_EQ(h->probe.Get(), turret->GetComponent<Probe>());
  EXPECT_EQ(h->stats.owner.Get(), turret);
  // The owner in this record was the template's root, so it becomes the root of the copy.
  EXPECT_EQ(h->history.at(0).owner.Get(), &copy);
  EXPECT_EQ(turret->GetComponent<Probe>()->health.Get(), h);
  h->onDeath.Invoke();
  EXPECT_EQ(turret->GetComponent<Probe>()->pings, 1);
  // The action's target was moved to the copy as well: the copy's Probe counts one ping and the
  // template's none.
  EXPECT_EQ(templ->Child(0)->GetComponent<Probe>()->pings, 0);
}

// Making a copy is split in two here. PrepareCopy builds the objects and runs OnPrepare;
// Instantiate later refreshes the fields from the original, puts the copy in the scene and runs
// OnCreate.
TEST_F(SceneLoad, APreparedCopyIsPlacedAsAFreshCopyWouldBeFromTheOriginalAsItIsThen) {
  Write("templates/Enemy.json", R"json({"name": "Enemy", "components": [
      {"type": "Health", "hitEffect": "Enemy/Turret", "label": "a label too long to fit inline",
       "steps": [1, 2], "onDeath": [{"target": "Enemy/Turret", "operation": "Ping"}]}],
    "children": [{"name": "Turret", "components": [{"type": "Probe", "health": "Enemy"}]}]})json");
  WriteScene("Spawn", R"json({"entities": [
    {"name": "Spawner", "components": [{"type": "Health", "hitEffect": {"template": "Enemy"}}]},
    {"name": "Wave"}]})json");
  scenes.LoadScene("Spawn");
  Entity& templ = *world.FindByPath("Spawner")->GetComponent<Health>()->hitEffect;
  Entity& wave = *world.FindByPath("Wave");
  // Spawner's own Health was already counted during the load, so the checks below compare with
  // this baseline.
  const int created = Health::created;

  World::PreparedCopy prepared = world.PrepareCopy(templ);
  EXPECT_TRUE(prepared);
  EXPECT_EQ(Health::created, created);  // no lifecycle yet, and in no scene
  EXPECT_EQ(wave.ChildCount(), 0u);
  EXPECT_EQ(Health::prepared, 1);  // once, after its fields were copied
  // What the original holds when the copy is placed is what the copy gets.
  templ.SetName("Raider");
  templ.GetComponent<Health>()->maxHealth = 7;
  templ.GetComponent<Health>()->label = "changed after preparing";

  Entity& copy = world.Instantiate(prepared, templ, {4, 0, 2}, Quat::Identity(), &wave);
  // Placing uses up the prepared copy, so the handle is empty afterwards and cannot be placed
  // twice.
  EXPECT_FALSE(prepared);
  EXPECT_EQ(Health::created, created + 1);
  EXPECT_EQ(Health::prepared, 1);
  // OnPrepare saw the label as it was at preparation, while label itself is refreshed on
  // placement. A handler must therefore not take the values it sees in OnPrepare as final.
  EXPECT_EQ(copy.GetComponent<Health>()->labelAtPrepare, "a label too long to fit inline");
  EXPECT_EQ(copy.Parent(), &wave);
  EXPECT_EQ(copy.Name(), "Raider");
  EXPECT_EQ(copy.Position(), (Vec3{4, 0, 2}));
  auto* h = copy.GetComponent<Health>();
  Entity* turret = copy.Child(0);
  EXPECT_EQ(h->maxHealth, 7);
  EXPECT_EQ(h->label, "changed after preparing");
  EXPECT_EQ(h->steps, (std::vector<float>{1, 2}));
  // Refreshing the fields must not bring back the original's pointers: the reference still leads
  // to the copy's own turret.
  EXPECT_EQ(h->hitEffect.Get(), turret);
  EXPECT_EQ(turret->GetComponent<Probe>()->health.Get(), h);
  h->onDeath.Invoke();
  EXPECT_EQ(turret->GetComponent<Probe>()->pings, 1);
  EXPECT_EQ(templ.Child(0)->GetComponent<Probe>()->pings, 0);
}

// A prepared copy can be used only while its tree matches the original's. On a mismatch
// Instantiate still returns a correct copy, built from the original it was given.
TEST_F(SceneLoad, APreparedCopyOfATreeThatChangedShapeGivesWayToAFreshCopy) {
  Write("templates/Enemy.json", R"json({"name": "Enemy", "components": [{"type": "Health"}],
    "children": [{"name": "Turret", "components": [{"type": "Probe"}]}]})json");
  WriteScene("Spawn", R"json({"entities": [
    {"name": "Spawner", "components": [{"type": "Health", "hitEffect": {"template": "Enemy"}}]},
    {"name": "Other", "components": [{"type": "Probe"}]}]})json");
  scenes.LoadScene("Spawn");
  Entity& templ = *world.FindByPath("Spawner")->GetComponent<Health>()->hitEffect;
  Entity& other = *world.FindByPath("Other");

  World::PreparedCopy gained = world.PrepareCopy(templ);
  templ.Child(0)->AddComponent<Health>();
  Entity& a = world.Instantiate(gained, templ, {}, Quat::Identity());
  // The turret had one component when the copy was prepared and has two now, so the result must
  // show two.
  ASSERT_EQ(a.Child(0)->ComponentCount(), 2u);
  EXPECT_NE(a.Child(0)->GetComponent<Health>(), nullptr);

  World::PreparedCopy ofAnother = world.PrepareCopy(other);
  Entity& b = world.Instantiate(ofAnother, templ, {}, Quat::Identity());
  // The copy was prepared from Other, but the original passed to Instantiate decides what is made.
  EXPECT_EQ(b.Name(), "Enemy");
  EXPECT_EQ(b.ChildCount(), 1u);

  World::PreparedCopy unused = world.PrepareCopy(templ);
  // Taken after preparing, so that the comparison below covers just the drop.
  const int created = Health::created;
  unused = World::PreparedCopy();  // dropped unplaced: freed without any handler
  EXPECT_EQ(Health::created, created);
  EXPECT_TRUE(world.GetLog().Captured().empty());
}

TEST_F(SceneLoad, ASceneChangeKeepsSurvivorsAndCreationSeesTheNewSceneActive) {
  WriteScene("One", R"json({"entities": [{"name": "Keeper", "components": [{"type": "Probe"}]},
                                         {"name": "Gone", "components": [{"type": "Health"}]}]})json");
  WriteScene("Two",
             R"json({"entities": [{"name": "New", "components": [{"type": "Health"}]}]})json");
  scenes.LoadScene("One");
  // A Ref turns false when its target is destroyed, so it can be tested after the scene change,
  // where a raw pointer would dangle.
  Ref<Entity> keeper = world.FindByPath("Keeper");
  Ref<Entity> gone = world.FindByPath("Gone");
  world.KeepAcrossScenes(*keeper);
  world.Tick(1.0f / 60);
  scenes.LoadScene("Two");
  EXPECT_TRUE(keeper);
  EXPECT_FALSE(gone);
  EXPECT_EQ(world.ActiveSceneName(), "Two");
  // OnCreate stored the active scene's name, so the new scene has to become active before its
  // components are created.
  EXPECT_EQ(world.FindByPath("New")->GetComponent<Health>()->sceneAtCreation, "Two");

  // Loaded again, a scene is built again from its file.
  world.FindByPath("New")->GetComponent<Health>()->maxHealth = 99;
  scenes.LoadScene("Two");
  // The file sets no maxHealth, so a rebuilt component has the default 10; 99 would mean that the
  // earlier object was reused.
  EXPECT_EQ(world.FindByPath("New")->GetComponent<Health>()->maxHealth, 10);
}

// A load requested while a frame is running only marks the manager busy. The switch itself waits
// for Poll, so the rest of the frame still runs in the old scene.
TEST_F(SceneLoad, ALoadCalledFromAHandlerSwitchesAtTheNextPoll) {
  WriteScene("Start", R"json({"entities": [{"name": "Old"}]})json");
  WriteScene("Next", R"json({"entities": [{"name": "Fresh"}]})json");
  scenes.LoadScene("Start");
  class Loader : public Component {
   public:
    void OnFrame() override {
      // An immediate switch would destroy this component inside its own handler, and the
      // assignment to done below would write to a dead object.
      if (!done) SceneManager::Of(GetWorld()).LoadScene("Next");
      done = true;
    }
    bool done = false;
  };
  world.FindByPath("Old")->AddComponent<Loader>();
  world.Tick(1.0f / 60);
  EXPECT_EQ(world.ActiveSceneName(), "Start");
  // The old entity outlives the whole tick, not just the handler that asked for the load.
  EXPECT_NE(world.FindByPath("Old"), nullptr);
  EXPECT_TRUE(scenes.IsBusy());
  scenes.Poll();
  EXPECT_EQ(world.ActiveSceneName(), "Next");
  EXPECT_EQ(world.FindByPath("Old"), nullptr);
}

}  // namespace
}  // namespace sw::test
