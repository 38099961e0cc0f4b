#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/widgets/FilledImage.h"
#include "engine/widgets/TextLabel.h"
#include "game/level/HumanRescue.h"
#include "game/level/LevelManager.h"
#include "tests/game/level/LevelTestFixture.h"

namespace starward::test {
namespace {

using sw::Entity;

// Frames of 1/16 s, one physics step each, so that the countdown's sums are exact.
constexpr float kFrame = 1.0f / 16;

class HumanRescueTest : public LevelTest {
 protected:
  HumanRescueTest() {
    world.Time().fixedDeltaTime = kFrame;
    ship = &Build("Ship", [](Entity& e) {
      e.SetTag("Player");
      e.SetPosition({20, 0, 0});
      e.AddComponent<sw::SphereCollider>()->radius = 0.5f;
    });
    label = &Build("RescueLabel", [](Entity& e) {
      e.SetActive(false);
      e.AddComponent<sw::TextLabel>()->text = "Rescuing...";
    });
    Entity& timer = Build("Timer", [&](Entity& e) { fill = e.AddComponent<sw::FilledImage>(); });
    fill->fillAmount = 0;
    human = &Build("Human", [&](Entity& e) {
      e.AddComponent<sw::BoxCollider>()->isTrigger = true;
      rescue = e.AddComponent<HumanRescue>();
      rescue->timerUI = fill;
      rescue->rescueText = label;
    });
    (void)timer;
    rescue->onRescued.AddListener([this] { ++rescuedEvents; });
    Frame();  // starts: the human registers and finds the ship
  }
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) world.Tick(kFrame);
  }
  void Enter() { ship->SetPosition({0, 0, 0}); }
  void Leave() { ship->SetPosition({20, 0, 0}); }

  Entity* ship = nullptr;
  Entity* label = nullptr;
  Entity* human = nullptr;
  sw::FilledImage* fill = nullptr;
  HumanRescue* rescue = nullptr;
  int rescuedEvents = 0;
};

TEST_F(HumanRescueTest, StayingFiveSecondsRescuesTheFrameAfterTheStepsReachTheTime) {
  EXPECT_EQ(level->totalRescue, 1);
  Enter();
  Frame();  // the entry: its own frame's step counts
  EXPECT_TRUE(label->ActiveSelf());
  EXPECT_NEAR(fill->fillAmount, 1.0f / 80, 1e-6f);
  Frame(39);
  EXPECT_FLOAT_EQ(fill->fillAmount, 0.5f);  // linear
  Frame(40);                                // 80 steps: 5 s
  EXPECT_FLOAT_EQ(fill->fillAmount, 1);
  EXPECT_EQ(level->humanRescued, 0);
  Frame();
  EXPECT_EQ(level->humanRescued, 1);
  EXPECT_EQ(level->score, 75);
  EXPECT_EQ(scoreLabel->text, "00000075");
  EXPECT_EQ(rescuedEvents, 1);
  EXPECT_TRUE(label->ActiveSelf());  // left as it was

  // The human lingers 1.2 s (19.2 frames); leaving meanwhile still hides and resets.
  sw::Ref<Entity> ref = human;
  Leave();
  Frame();
  EXPECT_FALSE(label->ActiveSelf());
  EXPECT_EQ(fill->fillAmount, 0);
  Frame(18);
  EXPECT_TRUE(ref);
  Frame();
  EXPECT_FALSE(ref);
  EXPECT_EQ(level->humanRescued, 1);
}

TEST_F(HumanRescueTest, LeavingEarlyCancelsAndComingBackStartsFromTheFullTime) {
  Enter();
  Frame(78);  // 4.875 s
  EXPECT_TRUE(label->ActiveSelf());
  Leave();
  Frame(5);
  EXPECT_FALSE(label->ActiveSelf());
  EXPECT_EQ(fill->fillAmount, 0);
  EXPECT_EQ(level->humanRescued, 0);
  Enter();
  Frame();
  EXPECT_NEAR(fill->fillAmount, 1.0f / 80, 1e-6f);
  Frame(79);
  EXPECT_EQ(level->humanRescued, 0);
  Frame();
  EXPECT_EQ(level->humanRescued, 1);
}

TEST_F(HumanRescueTest, SlowedTimeStretchesTheCountdown) {
  world.Time().timeScale = 0.25f;  // frames of 1/64 s; a physics step every fourth frame
  Enter();
  int frames = 0;
  while (level->humanRescued == 0 && frames < 1000) {
    Frame();
    ++frames;
  }
  // The entry lands in the fourth frame, whose step counts; 320 steps of 1/64 s, then one frame.
  EXPECT_EQ(frames, 3 + 320 + 1);
}

TEST_F(HumanRescueTest, AnInactiveShipDoesNotStopTheCountdown) {
  Enter();
  Frame(10);
  ship->SetActive(false);  // its collider leaves without an exit
  Frame(75);
  EXPECT_EQ(level->humanRescued, 1);
}

TEST_F(HumanRescueTest, ADestroyedShipStopsTheCountdown) {
  Enter();
  Frame(10);
  world.Destroy(*ship);
  Frame(2);
  EXPECT_FALSE(label->ActiveSelf());
  EXPECT_EQ(fill->fillAmount, 0);
  Frame(100);
  EXPECT_EQ(level->humanRescued, 0);
}

TEST_F(HumanRescueTest, WithoutAShipAtStartEveryCountdownStopsAfterItsFirstPass) {
  Entity& late = Build("Late", [&](Entity& e) {
    e.AddComponent<sw::BoxCollider>()->isTrigger = true;
    e.SetPosition({40, 0, 0});
  });
  ship->SetTag("Untagged");
  HumanRescue* alone = late.AddComponent<HumanRescue>();
  alone->rescueText = label;
  alone->timerUI = fill;
  Frame();  // starts with no "Player" around
  ship->SetTag("Player");
  ship->SetPosition({40, 0, 0});
  Frame();
  EXPECT_FALSE(label->ActiveSelf());
  EXPECT_EQ(fill->fillAmount, 0);
  Frame(100);
  EXPECT_EQ(level->humanRescued, 0);
  EXPECT_EQ(level->totalRescue, 2);
}

TEST_F(HumanRescueTest, TwoCollidersOfTheShipRunTwoCountdownsAndCountTwice) {
  ship->AddComponent<sw::BoxCollider>();
  rescue->timerUI = nullptr;  // optional: the countdown runs the same
  rescue->rescueText = nullptr;
  Enter();
  Frame(81);
  EXPECT_EQ(level->humanRescued, 2);
  EXPECT_EQ(rescuedEvents, 2);
  EXPECT_EQ(level->score, 150);
  EXPECT_TRUE(Errors().empty());
}

}  // namespace
}  // namespace starward::test
