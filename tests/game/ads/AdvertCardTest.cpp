#include "game/ads/AdvertCard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Services.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/LocalAdService.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/TextLabel.h"
#include "engine/widgets/Widget.h"
#include "tests/game/ui/MenuSceneFixture.h"

namespace starward::test {
namespace {

using Kind = sw::LocalAdService::EventKind;

// The scene's "Under" button fills the screen beneath the advert: a tap on it logs "under"
// and shows an advert.
class AdvertCardTest : public MenuSceneFixture {
 protected:
  sw::LocalAdService& Service() {
    return dynamic_cast<sw::LocalAdService&>(sw::AdService::Of(world));
  }
  AdvertCard* Card() { return world.FindComponent<AdvertCard>(); }
  int Unders() {
    return static_cast<int>(std::count_if(Log().begin(), Log().end(), [](const std::string& l) {
      return l.find("under") != std::string::npos;
    }));
  }
  void Tap(float x, float y) {
    platform.input->Tap(static_cast<uint64_t>(world.FrameCount()), 0, x, y);
    Frames(3);
  }
  std::vector<Kind> Kinds() {
    std::vector<Kind> out;
    for (const auto& e : Service().Events()) out.push_back(e.kind);
    return out;
  }
};

TEST_F(AdvertCardTest, HeadlessTheCardCountsDownOverEverythingThenClosesItself) {
  Load("AdvertOver");
  Frames(1);
  Tap(270, 480);
  ASSERT_EQ(Unders(), 1);
  AdvertCard* card = Card();
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->Visible());
  EXPECT_EQ(card->GetEntity().Parent(), nullptr);
  EXPECT_EQ(card->CountdownLabel().text, "Close in 5");
  const sw::Canvas* canvas = card->GetEntity().FindChild("Screen")->GetComponent<sw::Canvas>();
  EXPECT_EQ(canvas->sortOrder, AdvertCard::kSortOrder);
  Frames(60);
  EXPECT_EQ(card->CountdownLabel().text, "Close in 4");
  EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::Initialize, Kind::Show}));

  Frames(240);
  EXPECT_FALSE(card->Visible());
  ASSERT_EQ(Kinds(), (std::vector<Kind>{Kind::Initialize, Kind::Show, Kind::Close}));
  const auto& events = Service().Events();
  EXPECT_NEAR(events[2].time - events[1].time, 5, 1e-6);
  EXPECT_GE(events[2].frame - events[1].frame, 299u);  // over time, not in one frame
}

TEST_F(AdvertCardTest, WhileItShowsNoTouchReachesTheGameAndItsCloseButtonEndsIt) {
  // As in the window: the advert waits for its close button.
  sw::LocalAdService::Settings window;
  window.closeItself = false;
  sw::LocalAdService::Install(world, window);
  Load("AdvertOver");
  Frames(1);
  Tap(270, 480);
  ASSERT_EQ(Unders(), 1);
  AdvertCard& card = *Card();
  ASSERT_TRUE(card.Visible());

  // A finger held on the card: the game under it sees no touch at all.
  platform.input->TouchDown(static_cast<uint64_t>(world.FrameCount()), 0, 100, 100);
  Frames(2);
  EXPECT_EQ(world.Input().TouchCount(), 0);
  platform.input->TouchUp(static_cast<uint64_t>(world.FrameCount()), 0);
  Frames(2);
  Tap(270, 480);
  EXPECT_EQ(Unders(), 1);

  // No close button during the countdown; after it, one that a tap ends the advert with.
  EXPECT_FALSE(card.CloseButton().GetEntity().ActiveInHierarchy());
  Frames(300);
  EXPECT_TRUE(card.Visible());
  sw::Entity& close = card.CloseButton().GetEntity();
  ASSERT_TRUE(close.ActiveInHierarchy());
  EXPECT_FALSE(card.CountdownLabel().GetEntity().ActiveInHierarchy());
  const sw::Rect r = close.GetComponent<sw::Widget>()->ScreenRect();
  EXPECT_GE(r.Size().y, 48.0f * 540 / 360 - 0.01f);  // a finger's width on a 360 px phone
  Tap((r.min.x + r.max.x) / 2, (r.min.y + r.max.y) / 2);
  EXPECT_FALSE(card.Visible());
  EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::Initialize, Kind::Show, Kind::Close}));
  EXPECT_EQ(Unders(), 1) << "the closing tap stays on the card";

  Tap(270, 480);  // the game takes touches again
  EXPECT_EQ(Unders(), 2);
}

TEST_F(AdvertCardTest, TheCardOutlivesTheSceneThatShowedItAndIsBuiltOnce) {
  Load("AdvertOver");
  Frames(1);
  Tap(270, 480);
  AdvertCard* card = Card();
  ASSERT_NE(card, nullptr);
  Load("AdvertOver");  // the menu loads under the advert
  Frames(1);
  EXPECT_EQ(Card(), card);
  EXPECT_TRUE(card->Visible());
  Frames(300);
  Tap(270, 480);
  std::vector<AdvertCard*> cards;
  world.FindComponents(cards);
  EXPECT_EQ(cards.size(), 1u);
  EXPECT_TRUE(card->Visible());
}

}  // namespace
}  // namespace starward::test
