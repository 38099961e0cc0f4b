/*
 * Tests how an AdsManager is found or spawned, and what it asks of the ad service. A fake service
 * logs each call as a line of text, so a test compares whole call lists, order included. The
 * fixture puts the fake into the world's services before a manager exists, because creating one
 * already calls Initialize. The tests then go through AdsManager::Instance() or a PlayAds button
 * and check both the calls and the world's log.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Services.h"
#include "engine/core/World.h"
#include "engine/platform/AdService.h"
#include "game/ads/AdsManager.h"
#include "game/ads/PlayAds.h"
#include "tests/support/WorldFixture.h"

namespace starward {
namespace {

// Records every call; the test decides which placements are ready.
class FakeAdService : public sw::AdService {
 public:
  void Initialize(std::string_view gameId, bool testMode) override {
    calls.push_back("init " + std::string(gameId) + (testMode ? " test" : ""));
  }
  bool IsReady(std::string_view placementId) const override {
    calls.push_back("ready? " + std::string(placementId));
    return ready.count(std::string(placementId)) > 0;
  }
  void Show(std::string_view placementId) override {
    calls.push_back("show " + std::string(placementId));
  }
  std::set<std::string> ready;
  // Mutable because IsReady is const yet has to record its query in the same ordered list.
  mutable std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

class AdsManagerTest : public ::testing::Test {
 protected:
  AdsManagerTest() {
    sw::test::QuietLog(world);
    world.CreateScene("Menu");
    world.GetServices().Set<sw::AdService>(ads);
  }

  /// A manager configured as scene data is, before its creation runs.
  AdsManager& Configured(std::string name) {
    // BuildEntity leaves creation pending until Realize, so the fields below are in place when the
    // manager initialises the service; set after Realize, they would miss the init call.
    sw::Entity& e = world.BuildEntity(std::move(name), nullptr, &world.ActiveScene());
    auto* m = e.AddComponent<AdsManager>();
    m->gameID = "1234";
    m->testMode = true;
    m->regularPlacementId = "video";
    m->rewardedvideoPlacementId = "rewardedVideo";
    sw::Entity* roots[] = {&e};
    world.Realize(roots);
    return *m;
  }

  sw::World world;
  std::shared_ptr<FakeAdService> ads = std::make_shared<FakeAdService>();
};

TEST_F(AdsManagerTest, TheSceneManagerInitialisesAtCreationAndIsFoundOnFirstUse) {
  AdsManager& scene = Configured("Ads");
  EXPECT_EQ(ads->calls, (Calls{"init 1234 test"}));
  ads->calls.clear();

  EXPECT_EQ(&AdsManager::Instance(), &scene);
  EXPECT_EQ(&AdsManager::Instance(), &scene);
  EXPECT_TRUE(ads->calls.empty());  // finding it initialises nothing again

  ads->ready = {"video"};
  AdsManager::Instance().ShowRegularAd();
  AdsManager::Instance().ShowRewardedAd();
  // Only "video" is in the ready set, so the rewarded request stops after its query: no show call,
  // and one "Ad not ready" line in the log.
  EXPECT_EQ(ads->calls, (Calls{"ready? video", "show video", "ready? rewardedVideo"}));
  EXPECT_EQ(world.GetLog().Captured(), (Calls{"Ad not ready"}));
}

TEST_F(AdsManagerTest, WithoutOneASpawnedManagerInitialisesWithTheDefaults) {
  AdsManager& spawned = AdsManager::Instance();
  EXPECT_EQ(spawned.GetEntity().Name(), "Spawned AdsManager");
  EXPECT_EQ(spawned.GetEntity().GetScene(), &world.ActiveScene());
  EXPECT_EQ(&AdsManager::Instance(), &spawned);
  // An empty game id leaves nothing after "init ", and the absent " test" suffix shows that test
  // mode is off by default.
  EXPECT_EQ(ads->calls, (Calls{"init "}));
  EXPECT_TRUE(spawned.regularPlacementId.empty());
  EXPECT_TRUE(spawned.rewardedvideoPlacementId.empty());

  PlayAds& button = *world.CreateEntity("AdButton").AddComponent<PlayAds>();
  button.PlayAd();
  EXPECT_EQ(ads->calls.back(), "ready? ");
  EXPECT_EQ(world.GetLog().Captured(), (Calls{"Ad not ready"}));
}

TEST_F(AdsManagerTest, AfterTheRegisteredManagerEndsTheNextReadLooksAgain) {
  AdsManager& first = Configured("First");
  ASSERT_EQ(&AdsManager::Instance(), &first);
  AdsManager& second = Configured("Second");
  EXPECT_EQ(&AdsManager::Instance(), &first);  // registered managers are kept while alive
  // The second manager has been alive since before this, but is picked up only once the registered
  // one is gone.
  world.DestroyImmediate(first.GetEntity());
  EXPECT_EQ(&AdsManager::Instance(), &second);

  world.DestroyImmediate(second.GetEntity());
  Configured("Hidden").GetEntity().SetActive(false);  // an inactive manager is not found
  EXPECT_EQ(AdsManager::Instance().GetEntity().Name(), "Spawned AdsManager");
}

TEST_F(AdsManagerTest, PlayAdShowsTheRegularPlacementOfTheSceneManager) {
  Configured("Ads");
  ads->ready = {"video", "rewardedVideo"};
  // Drops the init line that Configured caused, leaving only what the button triggers.
  ads->calls.clear();
  world.CreateEntity("AdButton").AddComponent<PlayAds>()->PlayAd();
  EXPECT_EQ(ads->calls, (Calls{"ready? video", "show video"}));
  EXPECT_TRUE(world.GetLog().Captured().empty());
}

}  // namespace
}  // namespace starward
