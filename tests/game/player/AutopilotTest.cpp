// The autopilot on a small arena (tests/scenes/autopilot/Arena.json): a camera
// looking straight down, the ship with its health, shield, laser and bomb, the
// power-up panel with its three buttons at the lower right, and one enemy shot
// flying down at the ship. The scripted input of the headless platform sits
// below the autopilot, as in the runner; each frame is 1/60 s.

#include "game/player/Autopilot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "engine/io/Files.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Widget.h"
#include "game/level/CoinPickup.h"
#include "game/level/DamagePlayer.h"
#include "game/level/HealthSystem.h"
#include "game/level/HumanRescue.h"
#include "game/level/LevelManager.h"
#include "game/player/PowerUpMenu.h"
#include "game/progress/StatsManager.h"
#include "tests/game/level/LevelTestFixture.h"
#include "tests/support/WorldFixture.h"

namespace starward {
namespace {

constexpr float kFrame = 1.0f / 60;

// One arena per run; a test may make several in turn.
struct Arena {
  Arena() : scenes(world, STARWARD_TEST_DIR "/scenes", sw::Registry::Instance()) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::temp_directory_path() /
          ("starward-autopilot-" + std::string(info->name()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    sw::SetDataDirectory(dir);
    test::RegisterLevelTestTypes();
    sw::test::QuietLog(world);
    world.MakeCurrent();
    platform = sw::HeadlessPlatform::Install(world);
    scenes.GetSettings().workerThread = false;
    scenes.LoadScene(STARWARD_TEST_DIR "/scenes/autopilot/Arena.json");
    ship = world.FindByPath("Ship");
    shot = world.FindByPath("Shot");
    menu = world.FindByPath("Canvas")->GetComponent<PowerUpMenu>();
  }
  ~Arena() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }

  void Run(float seconds) {
    for (int i = 0, n = static_cast<int>(seconds / kFrame); i < n; ++i) {
      scenes.Poll();
      world.Tick(kFrame);
      slowed = slowed || world.Time().timeScale < 1;
    }
  }
  /// A live enemy with a box trigger of side 1 and `health`.
  sw::Entity& Enemy(const std::string& name, sw::Vec3 at, float health) {
    sw::Entity& e = world.BuildEntity(name, nullptr, &world.ActiveScene());
    e.SetPosition(at);
    e.SetTag("Enemy");
    e.AddComponent<sw::BoxCollider>()->isTrigger = true;
    auto* h = e.AddComponent<HealthSystem>();
    h->maxHealth = health;
    h->isSpawned = true;
    h->hitEffect = world.FindByPath("Templates/Spark");
    sw::Entity* roots[] = {&e};
    world.Realize(roots);
    return e;
  }
  /// Lines starting with "Error in ", all in one text.
  std::string Errors() {
    std::string errors;
    for (const std::string& line : world.GetLog().Captured())
      if (line.rfind("Error in ", 0) == 0) errors += line + "\n";
    return errors;
  }
  /// An enemy bullet (damage 10) at `at` flying at `velocity`.
  void Shot(sw::Vec3 at, sw::Vec3 velocity) {
    sw::Entity& e = world.CreateEntity("10");
    e.SetPosition(at);
    e.SetTag("EnemyBullet");
    e.AddComponent<sw::RigidBody>()->velocity = velocity;
    e.AddComponent<sw::SphereCollider>()->radius = 0.2f;
    e.GetComponent<sw::SphereCollider>()->isTrigger = true;
  }
  bool Untouched() const { return LevelManager::instance->medals->untouched; }

  std::filesystem::path dir;
  sw::World world;
  sw::SceneManager scenes;
  sw::HeadlessPlatform platform;
  sw::Entity* ship = nullptr;
  sw::Entity* shot = nullptr;
  PowerUpMenu* menu = nullptr;
  bool slowed = false;
};

// A shot, or a rammer, flies down the ship's column; a ship held still takes it.
TEST(Autopilot, DodgesAShotOrARammerAimedAtTheShipWhereAShipHeldStillIsHit) {
  struct Case {
    bool rammer;
    Autopilot::Policy policy;
    bool untouched;
  };
  for (const Case c :
       {Case{false, Autopilot::Policy::Play, true}, Case{false, Autopilot::Policy::Still, false},
        Case{true, Autopilot::Policy::Play, true}, Case{true, Autopilot::Policy::Still, false}}) {
    Arena fresh;
    if (c.rammer) {
      fresh.shot->SetActive(false);
      sw::Entity& rammer = fresh.Enemy("Rammer", {0, 0, 6}, 10);
      rammer.SetTag("Untagged");  // not live yet: it hurts all the same
      rammer.AddComponent<sw::RigidBody>()->velocity = {0, 0, -7};
      rammer.AddComponent<DamagePlayer>()->damageValue = 10;
    } else {
      fresh.shot->SetName("10");
    }
    Autopilot::Engage(fresh.world, 1, c.policy);
    fresh.Run(2);
    SCOPED_TRACE(std::string(c.rammer ? "rammer, " : "shot, ") +
                 (c.policy == Autopilot::Policy::Play ? "playing" : "held still"));
    EXPECT_EQ(fresh.Untouched(), c.untouched);
    EXPECT_FALSE(fresh.slowed) << "no power-up was needed, so the finger stayed down";
    EXPECT_EQ(fresh.Errors(), "");
  }
}

// A coin lies off to the side, out of any magnet's pull; the ship takes coins in itself.
TEST(Autopilot, FetchesACoinThatAShipHeldStillLeaves) {
  for (const auto policy : {Autopilot::Policy::Play, Autopilot::Policy::Still}) {
    Arena a;
    a.shot->SetActive(false);
    a.ship->AddComponent<CoinPickup>();
    sw::Entity& coin = a.world.CreateEntity("Coin");
    coin.SetTag("Coin");
    coin.SetPosition(a.ship->Position() + sw::Vec3{2.5f, 0, 0.5f});
    coin.AddComponent<sw::SphereCollider>()->isTrigger = true;
    Autopilot::Engage(a.world, 4, policy);
    a.Run(2);
    EXPECT_EQ(StatsManager::instance->money, policy == Autopilot::Policy::Play ? 1 : 0);
  }
}

TEST(Autopilot, StaysOverAHumanUntilTheRescueCountsThoughAnEnemyCallsElsewhere) {
  Arena a;
  sw::World& world = a.world;
  a.shot->SetActive(false);
  a.Enemy("Target", {-3, 0, 4}, 1000);
  sw::Entity& human = world.CreateEntity("Human");
  human.SetPosition({2.5f, 0, -1});
  auto* box = human.AddComponent<sw::BoxCollider>();
  box->isTrigger = true;
  box->size = {1.5f, 1, 1.5f};
  human.AddComponent<HumanRescue>()->rescueTime = 2;
  Autopilot::Engage(world, 3);

  a.Run(1.5f);
  EXPECT_EQ(LevelManager::instance->humanRescued, 0);
  for (int i = 0; i < 120 && LevelManager::instance->humanRescued == 0; ++i) a.Run(kFrame);
  EXPECT_EQ(LevelManager::instance->humanRescued, 1);
  EXPECT_EQ(LevelManager::instance->totalRescue, 1);
  // Once the human is counted the ship goes back to work, below the enemy, at once: the human
  // lingers a moment, but it is no longer one to rescue.
  a.Run(0.6f);
  ASSERT_NE(world.FindByPath("Human"), nullptr);
  EXPECT_LT(a.ship->Position().x, 0);
  a.Run(2);
  EXPECT_NEAR(a.ship->Position().x, -3, 0.8f);
}

// Each case sets up what one power-up answers; the autopilot lifts its finger (bullet time),
// taps that button where the widgets find it and goes back to steering.
TEST(Autopilot, LiftsTheFingerAndTapsThePowerUpThatHelps) {
  enum What { kWall, kCrowd, kToughAhead };
  struct Case {
    What what;
    const char* name;
    int shield, laser, bomb;  // uses left afterwards, of 3, 3 and 1
  };
  for (const Case c :
       {Case{kWall, "a wall of shots", 2, 3, 1}, Case{kCrowd, "a crowd in reach", 3, 3, 0},
        Case{kToughAhead, "a tough enemy ahead", 3, 2, 1}}) {
    Arena t;
    t.shot->SetActive(false);
    const sw::Vec3 at = t.ship->Position();
    if (c.what == kWall) {
      for (float x = -5; x <= 5; x += 0.5f) t.Shot({x, 0, at.z + 4}, {0, 0, -6});
    } else if (c.what == kCrowd) {
      for (int i = 0; i < 4; ++i)
        t.Enemy("Crowd", at + sw::Vec3{i < 2 ? -1.5f : 1.5f, 0, i % 2 ? 1.0f : -1.0f}, 20);
    } else {
      t.Enemy("Boss", at + sw::Vec3{0, 0, 6}, 500);
    }
    Autopilot::Engage(t.world, 5);
    t.Run(1.5f);
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(t.slowed);
    EXPECT_EQ(t.Errors(), "");
    EXPECT_EQ(t.menu->shieldAmount, c.shield);
    EXPECT_EQ(t.menu->laserAmount, c.laser);
    EXPECT_EQ(t.menu->megaBombAmount, c.bomb);
    if (c.what == kWall) {
      EXPECT_TRUE(t.Untouched()) << "the shield took the wall";
    }
    // Back to steering at full speed.
    EXPECT_EQ(t.world.Time().timeScale, 1);
    EXPECT_EQ(t.world.Input().TouchCount(), 1);
  }
}

TEST(Autopilot, AnyRealTouchIsNotedAndDisengagingHandsTheScreenBack) {
  Arena a;
  sw::World& world = a.world;
  auto Run = [&a](float seconds) { a.Run(seconds); };
  Autopilot& pilot = Autopilot::Engage(world, 2);
  Run(0.5f);
  EXPECT_FALSE(pilot.RealInputSince(0));
  const uint64_t touched = world.FrameCount();
  a.platform.input->TouchDown(touched, 3, 100, 100);
  Run(0.1f);
  EXPECT_TRUE(pilot.RealInputSince(touched));
  // While it steers, the finger is the autopilot's alone.
  ASSERT_EQ(world.Input().TouchCount(), 1);
  EXPECT_EQ(world.Input().GetTouch(0).fingerId, 0);

  pilot.Disengage();
  Run(kFrame);
  ASSERT_EQ(world.Input().TouchCount(), 1);
  EXPECT_EQ(world.Input().GetTouch(0).phase, sw::TouchPhase::Ended);
  EXPECT_EQ(world.Input().GetTouch(0).fingerId, 0);
  Run(kFrame);
  ASSERT_EQ(world.Input().TouchCount(), 1);
  EXPECT_EQ(world.Input().GetTouch(0).fingerId, 3);
  EXPECT_EQ(&Autopilot::Engage(world), &pilot);
}

// A player's tap on a widget passes through the steering autopilot, under an id of its own, until
// it lifts; the same finger later down on the field is not a tap, and stays the autopilot's.
TEST(Autopilot, PassesAPlayersTapOnAWidgetThroughUntilItLifts) {
  Arena a;
  a.shot->SetActive(false);
  sw::Entity& label = a.world.CreateEntity("Label", a.world.FindByPath("Canvas"));
  auto* w = label.AddComponent<sw::Widget>();
  w->anchorMin = w->anchorMax = w->pivot = {0, 1};
  w->size = {100, 100};
  label.AddComponent<sw::Image>();
  Autopilot::Engage(a.world, 2);
  a.Run(0.5f);
  auto ids = [&a] {
    std::vector<int> out;
    for (int i = 0; i < a.world.Input().TouchCount(); ++i)
      out.push_back(a.world.Input().GetTouch(i).fingerId);
    return out;
  };
  const uint64_t now = a.world.FrameCount();
  a.platform.input->Tap(now, 3, 50, 910);  // on the label
  a.Run(kFrame);
  EXPECT_EQ(ids(), (std::vector<int>{0, 19}));
  a.Run(kFrame);
  EXPECT_EQ(ids(), (std::vector<int>{0, 19}));  // lifting
  a.Run(kFrame);
  EXPECT_EQ(ids(), (std::vector<int>{0}));
  a.platform.input->TouchDown(a.world.FrameCount(), 3, 270, 300);  // on the field
  a.Run(3 * kFrame);
  EXPECT_EQ(ids(), (std::vector<int>{0}));
}

// The bomb goes on a crowd of light enemies in its reach from the crowd's least count on (four),
// health playing no part; three are no crowd.
TEST(Autopilot, BombsACrowdOfFourLightEnemiesInReachButNotThree) {
  for (int crowd : {3, 4}) {
    SCOPED_TRACE(crowd);
    Arena t;
    t.shot->SetActive(false);
    const sw::Vec3 at = t.ship->Position();
    for (int i = 0; i < crowd; ++i)
      t.Enemy("Crowd", at + sw::Vec3{i < 2 ? -1.5f : 1.5f, 0, i % 2 ? 1.0f : -1.0f}, 5);
    Autopilot::Engage(t.world, 5);
    t.Run(1.5f);
    EXPECT_EQ(t.menu->megaBombAmount, crowd == 4 ? 0 : 1);
    EXPECT_EQ(t.Errors(), "");
  }
}

// A power-up chosen whose button the finger cannot reach (a panel lies over the bomb's) is given up
// after a few frames: once the reason for it is gone, the finger steers again at full speed.
TEST(Autopilot, GivesUpAPowerUpWhoseButtonNeverTakesTheFinger) {
  Arena t;
  t.shot->SetActive(false);
  sw::Entity& cover = t.world.CreateEntity("Cover", t.world.FindByPath("Canvas"));
  auto* over = cover.AddComponent<sw::Widget>();
  const auto* bomb = t.world.FindByPath("Canvas/MegaBombButton")->GetComponent<sw::Widget>();
  over->anchorMin = bomb->anchorMin;
  over->anchorMax = bomb->anchorMax;
  over->pivot = bomb->pivot;
  over->anchoredPosition = bomb->anchoredPosition;
  over->size = bomb->size;
  cover.AddComponent<sw::Image>();
  const sw::Vec3 at = t.ship->Position();
  std::vector<sw::Entity*> crowd;
  for (int i = 0; i < 4; ++i)
    crowd.push_back(
        &t.Enemy("Crowd", at + sw::Vec3{i < 2 ? -1.5f : 1.5f, 0, i % 2 ? 1.0f : -1.0f}, 5));
  Autopilot::Engage(t.world, 5);
  t.Run(1);
  EXPECT_TRUE(t.slowed);
  EXPECT_EQ(t.menu->megaBombAmount, 1);
  for (sw::Entity* e : crowd) t.world.DestroyImmediate(*e);
  t.Run(0.5f);
  EXPECT_EQ(t.world.Time().timeScale, 1);
  ASSERT_EQ(t.world.Input().TouchCount(), 1);
  EXPECT_NE(t.world.Input().GetTouch(0).phase, sw::TouchPhase::Ended);
}

// Once the ship is gone there is nothing to steer: the finger lifts (an Ended touch), and stays
// off the screen.
TEST(Autopilot, LiftsTheFingerOnceTheShipIsGone) {
  Arena a;
  a.shot->SetActive(false);
  Autopilot::Engage(a.world, 2);
  a.Run(0.5f);
  ASSERT_EQ(a.world.Input().TouchCount(), 1);
  a.ship->SetActive(false);
  a.Run(kFrame);
  ASSERT_EQ(a.world.Input().TouchCount(), 1);
  EXPECT_EQ(a.world.Input().GetTouch(0).phase, sw::TouchPhase::Ended);
  a.Run(0.2f);
  EXPECT_EQ(a.world.Input().TouchCount(), 0);
}
// The laser goes on a line of light enemies ahead once it holds the skill's count (three),
// health playing no part; two are no line.
TEST(Autopilot, FiresTheLaserAtALineOfThreeLightEnemiesAheadButNotTwo) {
  for (int line : {2, 3}) {
    SCOPED_TRACE(line);
    Arena t;
    t.shot->SetActive(false);
    const sw::Vec3 at = t.ship->Position();
    for (int i = 0; i < line; ++i) t.Enemy("Line", at + sw::Vec3{0, 0, 5.0f + 1.5f * i}, 5);
    Autopilot::Engage(t.world, 5);
    t.Run(1.5f);
    EXPECT_EQ(t.menu->laserAmount, line == 3 ? 2 : 3);
    EXPECT_EQ(t.Errors(), "");
  }
}

// A person's plans keep their rhythm whatever the frame length: five a second at frames of
// 0.045 s are fifteen plans in three seconds, though few frames fall on a plan's time (each
// waiting for the frame after its time would make them one every 0.225 s).
TEST(Autopilot, APersonsPlansKeepTheirRhythm) {
  Arena a;
  a.shot->SetActive(false);
  AutopilotSkill skill;
  skill.replanRate = 5;
  skill.aimNoise = 0.3f;
  Autopilot::Engage(a.world, 7, Autopilot::Policy::Play, skill);
  int moves = 0;
  for (int i = 0; i < 67; ++i) {
    a.scenes.Poll();
    a.world.Tick(0.045f);
    const sw::InputState& in = a.world.Input();
    if (in.TouchCount() > 0 && in.GetTouch(0).phase != sw::TouchPhase::Stationary) ++moves;
  }
  EXPECT_EQ(moves, 15);
}

// A spot that only lies under a widget is no place for the finger: it lifts (an Ended touch)
// rather than vanishing.
TEST(Autopilot, LiftsTheFingerWhenEverySpotIsUnderAWidget) {
  Arena a;
  a.shot->SetActive(false);
  Autopilot::Engage(a.world, 2);
  a.Run(0.5f);
  ASSERT_EQ(a.world.Input().TouchCount(), 1);
  sw::Entity& cover = a.world.CreateEntity("Cover", a.world.FindByPath("Canvas"));
  cover.AddComponent<sw::Widget>()->StretchToParent();
  cover.AddComponent<sw::Image>();
  a.Run(kFrame);
  ASSERT_EQ(a.world.Input().TouchCount(), 1);
  EXPECT_EQ(a.world.Input().GetTouch(0).phase, sw::TouchPhase::Ended);
}
}  // namespace
}  // namespace starward
