#include "game/player/Shield.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "engine/math/MathHelpers.h"
#include "engine/physics/Collider.h"
#include "game/progress/StatsManager.h"
#include "tests/game/player/PowerUpFixture.h"

namespace starward::test {
namespace {

using sw::Vec3;

class ShieldTest : public PowerUpTest {
 protected:
  sw::Collider& Col(Shield& s) { return *s.GetEntity().GetComponent<sw::Collider>(); }
  float Scale(Shield& s) { return s.GetEntity().LocalScale().x; }
};

struct EngagementCase {
  const char* name;
  float timeScale;
  bool storeHasShield;
  float hold;       // seconds at full size
  float peakAbove;  // the largest scale reached lies in (peakAbove, peakBelow]
  float peakBelow;
};
void PrintTo(const EngagementCase& c, std::ostream* os) {
  *os << c.name;
}

class ShieldEngagement : public ShieldTest, public ::testing::WithParamInterface<EngagementCase> {};

// Grows, holds for the upgrade level's duration (the scene's when the store has no row), shrinks
// and switches off. The easing is per frame, so bullet time brings the shield nearer full size.
TEST_P(ShieldEngagement, GrowsHoldsShrinksAndSwitchesOff) {
  const EngagementCase& c = GetParam();
  if (!c.storeHasShield) stats->stats.clear();
  world.Time().timeScale = c.timeScale;
  Shield& shield = MakeShield();
  Tick();
  EXPECT_EQ(shield.GetEntity().LocalScale(), Vec3::Zero());
  EXPECT_FALSE(Col(shield).Enabled());
  EXPECT_EQ(shield.shieldDuration, c.hold);
  EXPECT_EQ(Errors().size(), c.storeHasShield ? 0u : 1u);

  const double from = world.Time().time;
  shield.ShieldUp();
  EXPECT_TRUE(Col(shield).Enabled());
  float peak = 0, lastBeforeOff = 0;
  double fullUntil = 0;
  while (Col(shield).Enabled() && world.Time().time - from < 20) {
    lastBeforeOff = Scale(shield);
    Tick();
    peak = std::max(peak, Scale(shield));
    if (Scale(shield) >= c.peakAbove) fullUntil = world.Time().time - from;
  }
  const double frame = kFrame * c.timeScale;
  EXPECT_GT(peak, c.peakAbove);
  EXPECT_LE(peak, c.peakBelow);
  // Near full size from the end of growing until the hold ends.
  EXPECT_NEAR(fullUntil, 0.5 + c.hold, 2.5 * frame);
  EXPECT_NEAR(world.Time().time - from, 0.5 + c.hold + 0.5, 3 * frame);
  EXPECT_LT(lastBeforeOff, 1 - c.peakAbove + 0.01f);
  EXPECT_EQ(shield.GetEntity().LocalScale(), Vec3::Zero());
}

INSTANTIATE_TEST_SUITE_P(Cases, ShieldEngagement,
                         ::testing::Values(
                             // 30 or 31 steps of 10 %: 1 - 0.9^30 is about 0.958.
                             EngagementCase{"NormalSpeed", 1, true, kShieldHold, 0.95f, 0.965f},
                             EngagementCase{"BulletTime", 0.25f, true, kShieldHold, 0.9999f, 1},
                             EngagementCase{"StoreWithoutShield", 1, false, 7, 0.95f, 0.965f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShieldTest, DestroysEnemiesAndEnemyBulletsThatTouchItOnlyWhileEngaged) {
  Shield& shield = MakeShield();
  // Each nearest face is 0.7 from the centre: touched once the scale passes 0.7.
  sw::Entity& rammer = Enemy("Rammer", {0, 0, 1.2f});
  sw::Entity& shot = Enemy("Shot", {1.2f, 0, 0}, 0, "EnemyBullet", false);
  sw::Entity& husk = Enemy("Husk", {0, 1.2f, 0}, 0, "Enemy", false);
  sw::Entity& own = Enemy("Own", {-1.2f, 0, 0}, 5000, "Bullet");
  sw::Entity& dead = Enemy("Dead", {0, 0, -1.2f}, 5000, "Untagged");
  sw::Entity& inside = Enemy("Inside", {0, 0, 0});  // overlaps even at scale 0
  Tick(10);
  EXPECT_EQ(Health(inside), 5000);  // the collider is off before any engagement
  EXPECT_TRUE(shot.ActiveSelf());

  shield.ShieldUp();
  Tick(30);
  // Each contact counts once, however long it lasts.
  EXPECT_EQ(Health(rammer), 4000);
  EXPECT_EQ(Health(inside), 4000);
  EXPECT_FALSE(shot.ActiveSelf());  // no health: deactivated, back to its pool
  EXPECT_FALSE(husk.ActiveSelf());
  EXPECT_EQ(Health(own), 5000);
  EXPECT_EQ(Health(dead), 5000);
  EXPECT_TRUE(own.ActiveSelf() && dead.ActiveSelf());

  // The effect sits on the touching bounds, facing away from the shield's centre.
  std::vector<sw::Entity*> sparks = ActiveSparks();
  auto at = [&](Vec3 p) {
    return std::count_if(sparks.begin(), sparks.end(),
                         [&](sw::Entity* s) { return Distance(s->Position(), p) < 1e-4f; });
  };
  EXPECT_GE(at({0, 0, 0.7f}), 1);
  EXPECT_GE(at({0.7f, 0, 0}), 1);
  for (sw::Entity* s : sparks) {
    if (Distance(s->Position(), {0.7f, 0, 0}) < 1e-4f) {
      EXPECT_NEAR(Distance(s->Forward(), {1, 0, 0}), 0, 1e-4f);
    }
  }
  RunFor(1);
  EXPECT_TRUE(ActiveSparks().empty());
  EXPECT_TRUE(Errors().empty());
}

TEST_F(ShieldTest, ASecondEngagementEndsWithTheFirst) {
  Shield& shield = MakeShield();
  Tick();
  const double from = world.Time().time;
  shield.ShieldUp();
  RunFor(0.3f);
  shield.ShieldUp();
  while (Col(shield).Enabled() && world.Time().time - from < 10) Tick();
  EXPECT_NEAR(world.Time().time - from, 0.5 + kShieldHold + 0.5, 3 * kFrame);
  // The second engagement runs on, but neither brings the shield back.
  RunFor(1);
  EXPECT_FALSE(Col(shield).Enabled());
  EXPECT_LT(Scale(shield), 1e-6f);
}

TEST_F(ShieldTest, ADeactivatedShieldComesBackOffAndCanBeEngagedAgain) {
  Shield& shield = MakeShield();
  Tick();
  shield.ShieldUp();
  RunFor(1);
  ship->SetActive(false);
  ship->SetActive(true);
  EXPECT_FALSE(Col(shield).Enabled());
  EXPECT_EQ(shield.GetEntity().LocalScale(), Vec3::Zero());
  RunFor(5);
  EXPECT_EQ(shield.GetEntity().LocalScale(), Vec3::Zero());

  shield.ShieldUp();
  EXPECT_TRUE(Col(shield).Enabled());
  Tick(10);
  EXPECT_GT(Scale(shield), 0.5f);
}

}  // namespace
}  // namespace starward::test
