/*
 * Plays the advert flow through loaded menu scenes and button clicks, against LocalAdService
 * instead of a recording fake. One scene brings its own manager; the other has none and gets a
 * spawned one. Both tests compare the service's event history and the log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Services.h"
#include "engine/platform/LocalAdService.h"
#include "game/ads/AdsManager.h"
#include "tests/game/ui/MenuSceneFixture.h"

namespace starward::test {
namespace {

using Kind = sw::LocalAdService::EventKind;
using Lines = std::vector<std::string>;

class AdsScenes : public MenuSceneFixture {
 protected:
  sw::LocalAdService& Service() {
    return dynamic_cast<sw::LocalAdService&>(sw::AdService::Of(world));
  }
  /// The service's events as "kind id" lines.
  Lines Events() {
    // Indexed by the numeric value of EventKind, so the names must stay in the enum's order.
    static const char* kNames[] = {"init", "show", "refused", "close"};
    Lines out;
    for (const auto& e : Service().Events())
      out.push_back(std::string(kNames[static_cast<int>(e.kind)]) + " " + e.id +
                    (e.kind == Kind::Initialize && e.testMode ? " test" : ""));
    return out;
  }
};

TEST_F(AdsScenes, TheSceneManagerIsFoundAndAskedForItsPlacementsOneAdvertAtATime) {
  Load("AdsConfigured");
  Frames(1);
  EXPECT_TRUE(Click("AdButton"));
  EXPECT_EQ(&AdsManager::Instance(), At("Ads").GetComponent<AdsManager>());
  Frames(60);
  EXPECT_TRUE(Click("RewardButton"));  // the video is still on screen
  EXPECT_EQ(Log(), (Lines{"Ad not ready"}));
  Frames(240);  // its 5 s are over: headless it closes itself
  EXPECT_TRUE(Click("RewardButton"));
  Frames(300);
  // The click made 60 frames into the video left no event, not even "refused", only the log line.
  // The video closes after 60 + 240 = 300 frames, and the rewarded advert gets the same 300.
  EXPECT_EQ(Events(), (Lines{"init 3001234 test", "show video", "close video", "show rewardedVideo",
                             "close rewardedVideo"}));
}

TEST_F(AdsScenes, WithoutOneAManagerIsSpawnedAndHasNothingToShow) {
  Load("AdsUnconfigured");
  Frames(1);
  EXPECT_TRUE(Click("AdButton"));
  EXPECT_EQ(AdsManager::Instance().GetEntity().Path(), "Spawned AdsManager");
  EXPECT_EQ(Events(), (Lines{"init "}));
  EXPECT_EQ(Log(), (Lines{"Ad not ready"}));
}

}  // namespace
}  // namespace starward::test
