#include <gtest/gtest.h>

#include <vector>

#include "engine/core/World.h"

namespace sw {
namespace {

class Weapon : public Component {};
class Gun : public Weapon {};
class Cannon : public Gun {};
class Engine : public Component {};

// Look-ups remember per component type whether it is the asked-for kind; each answer must
// hold for every component of that type, on any entity, asked in any order.
TEST(ComponentLookupTest, LookUpsByABaseFindDerivedTypesAndNothingElseEveryTime) {
  World world;
  world.CreateScene("Test");
  Entity& a = world.CreateEntity("A");
  Engine* engine = a.AddComponent<Engine>();
  Cannon* cannon = a.AddComponent<Cannon>();
  Gun* gun = a.AddComponent<Gun>();
  Entity& b = world.CreateEntity("B");
  b.AddComponent<Engine>();
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(a.GetComponent<Weapon>(), cannon);
    EXPECT_EQ(a.GetComponent<Gun>(), cannon);
    EXPECT_EQ(a.GetComponent<Cannon>(), cannon);
    EXPECT_EQ(a.GetComponent<Engine>(), engine);
    EXPECT_EQ(b.GetComponent<Weapon>(), nullptr);
    EXPECT_EQ(b.GetComponent<Cannon>(), nullptr);
    std::vector<Weapon*> weapons;
    a.GetComponents(weapons);
    EXPECT_EQ(weapons, (std::vector<Weapon*>{cannon, gun}));
    std::vector<Cannon*> cannons;
    a.GetComponents(cannons);
    EXPECT_EQ(cannons, (std::vector<Cannon*>{cannon}));
  }
  const Entity& constA = a;
  EXPECT_EQ(constA.GetComponent<const Gun>(), cannon);
}

}  // namespace
}  // namespace sw
