/*
 * Plays two example scenes by clicking their buttons and letting frames pass. The first test
 * follows the manager's current screen and the alpha of each screen group through its fades, where
 * the exact number of frames matters. The second asks questions through the dialog scene and
 * collects the answers that the clicks produce.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/widgets/TextLabel.h"
#include "engine/widgets/WidgetGroup.h"
#include "game/ui/DialogManager.h"
#include "game/ui/UIManager.h"
#include "tests/game/ui/MenuSceneFixture.h"

namespace starward::test {
namespace {

using Lines = std::vector<std::string>;

class MenuScenes : public MenuSceneFixture {
 protected:
  float Alpha(const std::string& screen) {
    return At("Canvas/" + screen).GetComponent<sw::WidgetGroup>()->alpha;
  }
  UIScreen* Current() { return At("Canvas").GetComponent<UIManager>()->currentScreen.Get(); }
  UIScreen* Screen(const std::string& name) {
    return At("Canvas/" + name).GetComponent<UIScreen>();
  }
};

TEST_F(MenuScenes, ThreeScreensSwitchedByTheirButtons) {
  Load("MenuScreens");
  Frames(1);
  EXPECT_EQ(Current(), Screen("Main"));
  EXPECT_EQ(Alpha("Main"), 1);
  EXPECT_FALSE(Click("Canvas/Levels/BackButton"));  // hidden screens take no clicks

  EXPECT_TRUE(Click("Canvas/Main/LevelsButton"));
  EXPECT_EQ(Current(), Screen("Levels"));
  EXPECT_TRUE(Click("Canvas/Main/ShopButton"));  // still fading out: it takes the click...
  EXPECT_EQ(Current(), Screen("Levels"));        // ...and the switch in progress drops it
  Frames(27);                                    // Levels fades in at speed 5
  EXPECT_EQ(Alpha("Levels"), 1);
  EXPECT_EQ(Alpha("Main"), 0);
  // The same button took a click while Main was fading out; at alpha 0 it takes none.
  EXPECT_FALSE(Click("Canvas/Main/ShopButton"));

  EXPECT_TRUE(Click("Canvas/Levels/BackButton"));
  Frames(275);  // both fades run at the default 0.5: 276 frames
  // One frame before the end the switch still counts as running, and the next frame clears the
  // flag. Together they pin the length to 276 frames, or 4.6 s at 60 frames a second.
  EXPECT_TRUE(At("Canvas").GetComponent<UIManager>()->isChanging);
  Frames(1);
  EXPECT_FALSE(At("Canvas").GetComponent<UIManager>()->isChanging);
  EXPECT_TRUE(Click("Canvas/Main/ShopButton"));
  Frames(27);
  // A taken click alone proves little, as one was dropped during the first switch. The new current
  // screen shows that the manager accepts switches again.
  EXPECT_EQ(Current(), Screen("Shop"));
  EXPECT_EQ(Alpha("Shop"), 1);
  EXPECT_TRUE(Log().empty());
}

TEST_F(MenuScenes, AQuestionAnsweredYesAndNoThenAMessage) {
  Load("MenuDialogs");
  Frames(1);
  DialogManager& dialogs = *DialogManager::instance;
  sw::Entity& panel = At("Dialogs/Panel");
  EXPECT_FALSE(panel.ActiveSelf());
  // Both actions hold a reference to this list and run after `ask` has returned, so it has to
  // outlive the last click.
  Lines answers;
  auto ask = [&] {
    dialogs.ShowDialog(
        "Upgrade?", [&] { answers.push_back("yes"); }, [&] { answers.push_back("no"); }, "Buy",
        "Later");
  };

  ask();
  EXPECT_TRUE(panel.ActiveSelf());
  EXPECT_EQ(At("Dialogs/Panel/Yes/Text").GetComponent<sw::TextLabel>()->text, "Buy");
  EXPECT_TRUE(Click("Dialogs/Panel/Yes"));
  EXPECT_FALSE(panel.ActiveSelf());
  ask();
  EXPECT_TRUE(Click("Dialogs/Panel/No"));
  EXPECT_EQ(answers, (Lines{"yes", "no"}));

  ask();
  EXPECT_TRUE(Click("HelpButton"));  // a message bound in the scene, over the question
  EXPECT_EQ(At("Dialogs/Panel/Message").GetComponent<sw::TextLabel>()->text, "Drag to steer");
  EXPECT_EQ(At("Dialogs/Panel/Yes/Text").GetComponent<sw::TextLabel>()->text, "Ok");
  EXPECT_FALSE(Click("Dialogs/Panel/No"));  // hidden
  EXPECT_TRUE(Click("Dialogs/Panel/Yes"));
  EXPECT_FALSE(panel.ActiveSelf());
  // No third answer: the click on Ok did not reach the question that the message replaced.
  EXPECT_EQ(answers, (Lines{"yes", "no"}));
}

}  // namespace
}  // namespace starward::test
