/*
 * Checks a DialogManager on a small panel built by hand: the texts it sets, the buttons it shows
 * and the action a click runs. The fixture builds the entities, fills in the manager's fields and
 * only then realizes them. A typical test calls ShowDialog or ShowMessage, clicks a button and
 * reads the shared trace, where an action adds its name and whether the panel was still shown when
 * it ran. That suffix fixes the order: the action comes first, the hiding after it.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/EventList.h"
#include "engine/core/World.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/TextLabel.h"
#include "game/ui/DialogManager.h"
#include "tests/support/WorldFixture.h"

namespace starward {
namespace {

using Lines = std::vector<std::string>;

// The target of an action bound in the scene to the yes button.
class SceneTarget : public sw::Component {
 public:
  // Raised by bindTarget's invoke, so it counts the clicks that reached the scene's own binding.
  int calls = 0;
};

class DialogManagerTest : public ::testing::Test {
 protected:
  DialogManagerTest() {
    sw::test::QuietLog(world);
    world.CreateScene("Menu");
    // Built as a scene is loaded: fields set before any creation runs.
    sw::Scene& scene = world.ActiveScene();
    sw::Entity& root = world.BuildEntity("Dialogs", nullptr, &scene);
    manager = root.AddComponent<DialogManager>();
    panel = &world.BuildEntity("Panel", &root, nullptr);
    message = world.BuildEntity("Message", panel, nullptr).AddComponent<sw::TextLabel>();
    yes = world.BuildEntity("Yes", panel, nullptr).AddComponent<sw::Button>();
    yesLabel = world.BuildEntity("Text", &yes->GetEntity(), nullptr).AddComponent<sw::TextLabel>();
    no = world.BuildEntity("No", panel, nullptr).AddComponent<sw::Button>();
    noLabel = world.BuildEntity("Text", &no->GetEntity(), nullptr).AddComponent<sw::TextLabel>();
    target = world.BuildEntity("Target", nullptr, &scene).AddComponent<SceneTarget>();
    manager->panel = panel;
    manager->dialogMessage = message;
    manager->yesText = yesLabel;
    manager->noText = noLabel;
    manager->yesButton = yes;
    manager->noButton = no;
    // The target has no parent, so it is listed beside the dialog's root; the panel and its
    // buttons hang below that root.
    sw::Entity* roots[] = {&root, &target->GetEntity()};
    world.Realize(roots);

    bindTarget.name = "Record";
    // The cast is unchecked: whatever object is bound with this operation must be a SceneTarget.
    bindTarget.invoke = [](sw::Object& t, const sw::ActionArgument&) {
      ++static_cast<SceneTarget&>(t).calls;
    };
  }

  /// A listener that writes `what` to the trace along with whether the panel is shown.
  DialogManager::Action Trace(std::string what) {
    // The panel is looked at when the action runs, not when it is made; `what` is captured by
    // value because the action outlives this call.
    return [this, what] { trace.push_back(what + (panel->ActiveSelf() ? " (shown)" : "")); };
  }

  sw::World world;
  DialogManager* manager;
  sw::Entity* panel;
  sw::TextLabel *message, *yesLabel, *noLabel;
  sw::Button *yes, *no;
  SceneTarget* target;
  // Handed to AddBound by address, hence a member that outlasts the test body.
  sw::Operation bindTarget;
  Lines trace;
};

TEST_F(DialogManagerTest, CreationRegistersTheLastManagerAndHidesItsPanel) {
  EXPECT_EQ(DialogManager::instance.Get(), manager);
  EXPECT_FALSE(panel->ActiveSelf());
  sw::Entity& later = world.BuildEntity("Later", nullptr, &world.ActiveScene());
  auto* second = later.AddComponent<DialogManager>();
  // Set before Realize, since creation is what hides the panel.
  second->panel = &world.BuildEntity("Panel", &later, nullptr);
  sw::Entity* roots[] = {&later};
  world.Realize(roots);
  EXPECT_EQ(DialogManager::instance.Get(), second);
  EXPECT_FALSE(second->panel->ActiveSelf());
}

TEST_F(DialogManagerTest, AQuestionRunsTheChosenActionThenHidesThePanel) {
  manager->ShowDialog("Buy?", Trace("yes"), Trace("no"), "Sure", "Never");
  EXPECT_TRUE(panel->ActiveSelf());
  EXPECT_TRUE(no->GetEntity().ActiveSelf());
  EXPECT_EQ(message->text, "Buy?");
  EXPECT_EQ(yesLabel->text, "Sure");
  EXPECT_EQ(noLabel->text, "Never");

  yes->Click();
  EXPECT_EQ(trace, (Lines{"yes (shown)"}));
  EXPECT_FALSE(panel->ActiveSelf());

  manager->ShowDialog("Buy?", Trace("yes"), Trace("no"), "Sure", "Never");
  no->Click();
  // Both questions gave the no button an action, yet one click adds one entry: a listener left
  // from the first would write "no (shown)" twice.
  EXPECT_EQ(trace, (Lines{"yes (shown)", "no (shown)"}));
  EXPECT_FALSE(panel->ActiveSelf());
}

TEST_F(DialogManagerTest, ASecondQuestionReplacesTheFirstActionsButKeepsSceneBindings) {
  yes->onClick.AddBound({target, &bindTarget, {}});
  manager->ShowDialog("First?", Trace("yes 1"), Trace("no 1"), "Y", "N");
  manager->ShowDialog("Second?", Trace("yes 2"), nullptr, "Y", "N");
  yes->Click();
  EXPECT_EQ(trace, (Lines{"yes 2 (shown)"}));
  // One call after two questions: replacing the actions neither dropped the bound listener nor
  // doubled it.
  EXPECT_EQ(target->calls, 1);

  manager->ShowDialog("Second?", Trace("yes 2"), nullptr, "Y", "N");
  no->Click();  // without a no action the no button only hides the panel
  EXPECT_EQ(trace, (Lines{"yes 2 (shown)"}));
  EXPECT_FALSE(panel->ActiveSelf());
}

TEST_F(DialogManagerTest, AMessageAfterAQuestionOffersOnlyOk) {
  manager->ShowDialog("Buy?", Trace("yes"), Trace("no"), "Sure", "Never");
  manager->ShowMessage("Not enough money");
  EXPECT_TRUE(panel->ActiveSelf());
  EXPECT_FALSE(no->GetEntity().ActiveSelf());
  EXPECT_EQ(message->text, "Not enough money");
  EXPECT_EQ(yesLabel->text, "Ok");
  EXPECT_EQ(noLabel->text, "Never");  // left as it was, hidden with its button
  // The message's Ok is the yes button again, so an empty trace shows that the question's yes
  // action was dropped.
  yes->Click();
  EXPECT_TRUE(trace.empty());
  EXPECT_FALSE(panel->ActiveSelf());

  manager->ShowDialog("Again?", Trace("yes"), nullptr, "Y", "N");
  EXPECT_TRUE(no->GetEntity().ActiveSelf());  // a question brings the no button back
}

TEST_F(DialogManagerTest, AQuestionWithoutAYesActionIsRejectedBeforeAnythingChanges) {
  manager->ShowDialog("Buy?", Trace("yes"), nullptr, "Sure", "Never");
  manager->ShowMessage("Done");
  EXPECT_THROW(manager->ShowDialog("Other?", nullptr, Trace("no"), "A", "B"),
               std::invalid_argument);
  EXPECT_EQ(message->text, "Done");
  EXPECT_FALSE(no->GetEntity().ActiveSelf());
  // The rejected call added no listener of its own beside the one already there.
  EXPECT_EQ(no->onClick.ListenerCount(), 1u);
  yes->Click();
  EXPECT_TRUE(trace.empty());
}

TEST_F(DialogManagerTest, AFailingActionStillHidesThePanel) {
  manager->ShowDialog(
      "Buy?", [] { throw std::runtime_error("broken"); }, nullptr, "Y", "N");
  yes->Click();
  EXPECT_FALSE(panel->ActiveSelf());
  // An ASSERT, because the next line indexes the first entry. The exception ends up in the log and
  // does not leave Click.
  ASSERT_EQ(world.GetLog().Captured().size(), 1u);
  EXPECT_NE(world.GetLog().Captured()[0].find("broken"), std::string::npos);
}

}  // namespace
}  // namespace starward
