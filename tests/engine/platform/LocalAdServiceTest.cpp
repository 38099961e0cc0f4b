/*
 * Drives the local advert service by hand through a clock the tests own, then lets a World's ticks
 * drive it. The path is Initialize, a fill delay, Show, a countdown, then a close, after which the
 * placement has to refill. Time alone changes what IsReady and SecondsLeft answer, but an advert
 * closes only in Update or Close. The event log records accepted and refused requests alike, so
 * the tests check order and times there.
 */
#include <gtest/gtest.h>

#include "engine/core/Services.h"
#include "engine/core/World.h"
#include "engine/platform/LocalAdService.h"
#include "tests/support/WorldFixture.h"

namespace sw {
namespace {

using Kind = LocalAdService::EventKind;

class LocalAdServiceTest : public ::testing::Test {
 protected:
  // The lambda reads `now` through the fixture at each call, so adding to `now` moves the
  // service's time without waiting.
  LocalAdService Make(LocalAdService::Settings settings = {}) {
    return LocalAdService([this] { return now; }, settings);
  }
  double now = 100;
};

TEST_F(LocalAdServiceTest, NothingIsReadyUntilInitialisedWithAGameIdentifier) {
  LocalAdService ads = Make();
  // Longer than the fill delay, so waiting cannot stand in for Initialize.
  now += 60;
  EXPECT_FALSE(ads.IsReady("video"));
  ads.Initialize("", true);  // an empty identifier starts nothing, test mode or not
  EXPECT_FALSE(ads.IsInitialized());
  EXPECT_FALSE(ads.IsReady("video"));
  ads.Initialize("game", true);
  EXPECT_TRUE(ads.IsReady("video"));
  EXPECT_FALSE(ads.IsReady(""));  // an unset placement is never ready
}

TEST_F(LocalAdServiceTest, PlacementsFillAfterInitialisationAndRefillAfterTheirOwnClose) {
  // The clock runs 100, filled at 103, closed at 108, refilled at 113. The refill counts from the
  // close, not from the show.
  LocalAdService ads = Make({.fillSeconds = 3, .refillSeconds = 5});
  ads.Initialize("game", false);
  now += 2.999;
  EXPECT_FALSE(ads.IsReady("regular"));
  now += 0.001;
  EXPECT_TRUE(ads.IsReady("regular"));
  EXPECT_TRUE(ads.IsReady("rewarded"));

  ads.Show("regular");
  now += 5;  // the countdown; headless the advert then closes itself
  ads.Update();
  EXPECT_FALSE(ads.IsShowing());
  EXPECT_FALSE(ads.IsReady("regular"));
  EXPECT_TRUE(ads.IsReady("rewarded"));  // each placement refills on its own
  now += 4.9;
  EXPECT_FALSE(ads.IsReady("regular"));
  now += 0.1;
  EXPECT_TRUE(ads.IsReady("regular"));
}

TEST_F(LocalAdServiceTest, ShowRecordsTheRequestAndRefusesWhatIsNotReady) {
  LocalAdService ads = Make();
  ads.Initialize("game", false);
  ads.Show("regular");  // too early
  now += 3;
  ads.Show("regular");
  ads.Show("regular");  // one at a time
  now += 5;
  ads.Update();
  ads.Show("regular");  // just closed, not refilled
  // Stops here on a wrong count, since the indexing below would run past the end.
  ASSERT_EQ(ads.Events().size(), 6u);
  const Kind expected[] = {Kind::Initialize, Kind::Refused, Kind::Show,
                           Kind::Refused,    Kind::Close,   Kind::Refused};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(ads.Events()[i].kind, expected[i]) << i;
  EXPECT_EQ(ads.Events()[2].id, "regular");
  EXPECT_EQ(ads.Events()[2].time, 103);
  EXPECT_EQ(ads.Events()[4].time, 108);
}

TEST_F(LocalAdServiceTest, OnlyTheFirstInitialisationCounts) {
  LocalAdService ads = Make();
  ads.Initialize("game", false);
  now += 1;
  ads.Initialize("other", true);
  EXPECT_EQ(ads.GameId(), "game");
  EXPECT_FALSE(ads.TestMode());
  // At 101 the fill still has 2 s to go; had the second call's test mode taken effect, the
  // placement would be ready at once.
  EXPECT_FALSE(ads.IsReady("regular"));  // the fill delay still counts from the first call
  ASSERT_EQ(ads.Events().size(), 2u);
  EXPECT_EQ(ads.Events()[1].id, "other");
  EXPECT_TRUE(ads.Events()[1].testMode);
}

TEST_F(LocalAdServiceTest, AnInterstitialBlocksEveryPlacementUntilClosed) {
  LocalAdService ads = Make({.closeItself = false});
  ads.Initialize("game", true);
  ads.Show("rewarded");
  EXPECT_TRUE(ads.IsShowing());
  EXPECT_EQ(ads.ShowingPlacement(), "rewarded");
  EXPECT_FALSE(ads.IsReady("regular"));
  // Close works although the clock has not moved since Show.
  ads.Close();
  EXPECT_FALSE(ads.IsShowing());
  EXPECT_TRUE(ads.IsReady("rewarded"));  // test mode: ready again at once
  ads.Close();                           // nothing showing: no event
  EXPECT_EQ(ads.Events().back().kind, Kind::Close);
  EXPECT_EQ(ads.Events().size(), 3u);
}

TEST_F(LocalAdServiceTest, AnAdvertCountsDownBeforeItCanCloseAndOnlyHeadlessClosesItself) {
  // `now` carries over between passes, so the second starts at 105 with a fresh service.
  for (const bool closeItself : {true, false}) {
    LocalAdService ads = Make({.countdownSeconds = 5, .closeItself = closeItself});
    ads.Initialize("game", true);
    ads.Show("video");
    now += 2;
    ads.Update();
    EXPECT_TRUE(ads.IsShowing());
    EXPECT_DOUBLE_EQ(ads.SecondsLeft(), 3);
    EXPECT_FALSE(ads.CanClose());
    now += 3;
    // Computed from the clock, so it reaches 0 before Update has run.
    EXPECT_EQ(ads.SecondsLeft(), 0);
    ads.Update();
    EXPECT_EQ(ads.IsShowing(), !closeItself) << closeItself;
    // In the self-closing pass nothing is showing any more, so there is nothing left to close.
    EXPECT_EQ(ads.CanClose(), !closeItself);
    ads.Close();  // the close control, once it shows
    EXPECT_FALSE(ads.IsShowing());
    EXPECT_EQ(ads.Events().back().kind, Kind::Close);
  }
}

TEST(AdServiceOf, HeadlessTheAdvertClosesItselfOnTheFrameItsCountdownEnds) {
  World world;
  test::QuietLog(world);
  auto& ads = dynamic_cast<LocalAdService&>(AdService::Of(world));
  ads.Initialize("game", true);
  world.Tick(1.0f / 60);
  ads.Show("video");
  int frames = 0;
  // The cap ends the loop if the advert never closes.
  for (; ads.IsShowing() && frames < 1000; ++frames) world.Tick(1.0f / 60);
  ASSERT_EQ(ads.Events().back().kind, LocalAdService::EventKind::Close);
  EXPECT_EQ(frames, 300);  // 5 s at 60 frames a second
  // Event 1 is the Show. The float step lies slightly above 1/60, so 300 steps make about
  // 5.0000003 s, hence the tolerance.
  EXPECT_NEAR(ads.Events().back().time - ads.Events()[1].time, 5, 1e-6);
}

TEST(AdServiceOf, InstallsOneLocalServiceOnWorldTimeUnlessThePlatformInstalledOne) {
  World world;
  test::QuietLog(world);
  AdService& first = AdService::Of(world);
  EXPECT_EQ(&AdService::Of(world), &first);
  auto* local = dynamic_cast<LocalAdService*>(&first);
  ASSERT_NE(local, nullptr);
  local->Initialize("game", false);
  for (int i = 0; i < 3 * 60; ++i) world.Tick(1.0f / 60);
  EXPECT_TRUE(local->IsReady("regular"));

  World other;
  auto installed = std::make_shared<LocalAdService>([] { return 0.0; });
  // Registered under the base type, before the first Of call on this world.
  other.GetServices().Set<AdService>(installed);
  EXPECT_EQ(&AdService::Of(other), installed.get());
}

}  // namespace
}  // namespace sw
