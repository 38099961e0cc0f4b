/*
 * Checks switching between menu screens: ChangeScreen fades the old screen out and the new one in,
 * while isChanging, called the guard here, drops further requests until a fade carrying the
 * manager's handler ends. The fixture builds a canvas with screens A, B and C and runs one frame,
 * which leaves A shown. Tests then switch, tick a counted number of frames and read opacity and
 * input from each screen's WidgetGroup. A screen keeps the handler once it has been switched to,
 * so earlier switches decide which fade opens the guard.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/widgets/WidgetGroup.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIScreen.h"
#include "tests/support/WorldFixture.h"

namespace starward {
namespace {

// The frame counts expected below depend on this step as well as on the fade speeds.
constexpr float kFrame = 1.0f / 60;

// Counts the ends of fades it is attached to.
class FadeWatcher : public sw::Component {
 public:
  int ends = 0;
  DoneChangeHandler Handler() {
    // The lambda captures nothing and gets its watcher as the argument, so handlers from separate
    // calls compare equal and can be removed by value.
    return {this, [](sw::Component& c) { ++static_cast<FadeWatcher&>(c).ends; }};
  }
};

// Screens under one parent are listed in the order they are created, so the first one added
// becomes the default.
UIScreen& AddScreen(sw::World& world, const char* name, sw::Entity* parent) {
  sw::Entity& e = world.CreateEntity(name, parent);
  e.AddComponent<sw::WidgetGroup>();
  return *e.AddComponent<UIScreen>();
}

sw::WidgetGroup& Group(UIScreen& s) {
  return *s.GetEntity().GetComponent<sw::WidgetGroup>();
}

void ExpectState(UIScreen& s, float alpha, bool input) {
  SCOPED_TRACE(s.GetEntity().Name());
  // Exact comparison works at the end of a fade because opacity snaps to its target; during a fade
  // it would not.
  EXPECT_EQ(Group(s).alpha, alpha);
  EXPECT_EQ(Group(s).interactable, input);
  EXPECT_EQ(Group(s).blocksRaycasts, input);
}

class UIManagerTest : public ::testing::Test {
 protected:
  UIManagerTest() {
    sw::test::QuietLog(world);
    world.CreateScene("Menu");
    sw::Entity& root = world.CreateEntity("Canvas");
    manager = root.AddComponent<UIManager>();
    a = &AddScreen(world, "A", &root);
    b = &AddScreen(world, "B", &root);
    c = &AddScreen(world, "C", &root);
    watcher = world.CreateEntity("Watcher").AddComponent<FadeWatcher>();
    world.Tick(kFrame);  // start: collects and initialises the screens
  }

  /// Ticks until the guard opens; returns the frames it took, or -1 after `limit`.
  int FramesUntilIdle(int limit = 1000) {
    for (int frames = 1; frames <= limit; ++frames) {
      // Ticks before it looks, so a guard that is already open gives 1, not 0.
      world.Tick(kFrame);
      if (!manager->isChanging) return frames;
    }
    return -1;
  }

  sw::World world;
  UIManager* manager;
  UIScreen *a, *b, *c;
  FadeWatcher* watcher;
};

TEST_F(UIManagerTest, StartShowsTheFirstScreenAndHidesTheOthers) {
  ExpectState(*a, 1, true);
  ExpectState(*b, 0, false);
  ExpectState(*c, 0, false);
  EXPECT_EQ(manager->currentScreen.Get(), a);
  EXPECT_FALSE(manager->isChanging);
  EXPECT_EQ(a->DoneChangeCount(), 0u);  // the default screen carries no handler
}

TEST(UIManagerCollect, ScreensAreCollectedInHierarchyOrderInactiveOnesIncluded) {
  sw::World world;
  sw::test::QuietLog(world);
  world.CreateScene("Menu");
  sw::Entity& root = world.CreateEntity("Canvas");
  root.AddComponent<sw::WidgetGroup>();
  UIScreen& self = *root.AddComponent<UIScreen>();
  auto& manager = *root.AddComponent<UIManager>();
  UIScreen& off = AddScreen(world, "Off", &root);
  off.GetEntity().SetActive(false);
  sw::Entity& group = world.CreateEntity("Group", &root);
  UIScreen& nested = AddScreen(world, "Nested", &group);
  UIScreen& last = AddScreen(world, "Last", &root);
  world.Tick(kFrame);

  ASSERT_EQ(manager.screenArray.size(), 4u);
  // Depth first: the manager's own entity, then Off, then Nested inside Group, then Last.
  const UIScreen* expected[] = {&self, &off, &nested, &last};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(manager.screenArray[i].Get(), expected[i]) << i;
  ExpectState(self, 1, true);
  ExpectState(off, 0, false);
  ExpectState(nested, 0, false);

  // The index counts in screenArray, where 0 is self, 1 is off and 2 is nested.
  manager.Init(2);
  ExpectState(self, 0, false);
  ExpectState(nested, 1, true);
  EXPECT_EQ(manager.currentScreen.Get(), &nested);
}

TEST_F(UIManagerTest, FadesEndOneFrameAfterTheySnapToTheTarget) {
  struct Case {
    float speed;
    // At speed 60 one step is 60 * 1/60 = 1, the whole way, so Show reaches the target and the
    // single frame is the ending; 100 gains nothing. At speed 2 equal steps of 1/30 would need 30
    // frames, so the 68 show that steps shrink on the way.
    int frames;
  } cases[] = {{0.5f, 276}, {2, 68}, {5, 27}, {60, 1}, {100, 1}};
  for (Case k : cases) {
    SCOPED_TRACE(k.speed);
    b->appearSpeed = k.speed;
    // Back to hidden, so each case fades from opacity 0.
    b->Init(false);
    b->AddDoneChange(watcher->Handler());
    watcher->ends = 0;
    b->Show();
    int frames = 0;
    while (watcher->ends == 0 && frames < 1000) {
      world.Tick(kFrame);
      ++frames;
    }
    EXPECT_EQ(frames, k.frames);
    EXPECT_EQ(Group(*b).alpha, 1);
    // A handler added twice is kept twice, so it comes off before the next case adds it again.
    b->RemoveDoneChange(watcher->Handler());
  }
}

TEST_F(UIManagerTest, ASwitchFadesBothScreensAndDropsRequestsUntilItIsDone) {
  manager->ChangeScreen(b);
  EXPECT_TRUE(manager->isChanging);
  EXPECT_EQ(manager->currentScreen.Get(), b);
  EXPECT_EQ(manager->previousScreen.Get(), a);
  // From opacity 0, one step in already; it takes input while still transparent.
  EXPECT_FLOAT_EQ(Group(*b).alpha, 0.5f * kFrame);
  EXPECT_TRUE(Group(*b).interactable);
  EXPECT_TRUE(Group(*b).blocksRaycasts);
  EXPECT_LT(Group(*a).alpha, 1);
  EXPECT_TRUE(Group(*a).interactable);

  for (int i = 0; i < 100; ++i) world.Tick(kFrame);
  manager->ChangeScreen(c);  // during the switch: dropped
  EXPECT_EQ(manager->currentScreen.Get(), b);
  ExpectState(*c, 0, false);
  EXPECT_TRUE(Group(*a).blocksRaycasts);  // keeps catching touches while it fades

  // A switch at the default speed takes 276 frames; 100 have run, and the dropped request adds
  // none to the 176 left.
  EXPECT_EQ(FramesUntilIdle(), 276 - 100);
  ExpectState(*a, 0, false);
  ExpectState(*b, 1, true);

  manager->ChangeScreen(c);
  EXPECT_EQ(manager->currentScreen.Get(), c);
  EXPECT_EQ(manager->previousScreen.Get(), b);
}

TEST_F(UIManagerTest, RequestsForTheCurrentOrAMissingScreenAreDropped) {
  manager->ChangeScreen(a);
  EXPECT_FALSE(manager->isChanging);
  manager->ChangeScreen(nullptr);
  EXPECT_FALSE(manager->isChanging);
  // Taken before the destroy, because the plain pointer c must not be used after it.
  sw::Ref<UIScreen> gone = c;
  world.DestroyImmediate(c->GetEntity());
  manager->ChangeScreen(gone.Get());
  EXPECT_FALSE(manager->isChanging);
  EXPECT_EQ(manager->currentScreen.Get(), a);
  ExpectState(*a, 1, true);
  EXPECT_TRUE(world.GetLog().Captured().empty());
}

// The guard opens when a fade ends, and an inactive screen would not run its fade to that end. The
// request is therefore refused before any state changes, with one line in the log.
TEST_F(UIManagerTest, AnInactiveTargetIsRefusedSoTheGuardCannotStayClosed) {
  b->GetEntity().SetActive(false);
  manager->ChangeScreen(b);
  EXPECT_FALSE(manager->isChanging);
  EXPECT_EQ(manager->currentScreen.Get(), a);
  EXPECT_EQ(
      world.GetLog().Captured(),
      (std::vector<std::string>{"UIManager: screen 'Canvas/B' is inactive and cannot be shown"}));
}

TEST_F(UIManagerTest, AnInactiveCurrentScreenIsHiddenAtOnce) {
  a->GetEntity().SetActive(false);
  manager->ChangeScreen(b);
  // Checked before any tick: A is hidden within ChangeScreen itself, while B still takes its full
  // fade.
  ExpectState(*a, 0, false);
  EXPECT_EQ(FramesUntilIdle(), 276);
}

TEST_F(UIManagerTest, AFasterFadeOutOfAScreenCarryingTheHandlerOpensTheGuardFirst) {
  for (UIScreen* s : {a, b, c}) {
    s->appearSpeed = 0.5f;
    s->hideSpeed = 5;
  }
  manager->ChangeScreen(b);
  EXPECT_EQ(FramesUntilIdle(), 276);  // A's quick fade-out ended unheard: A has no handler
  manager->ChangeScreen(a);
  EXPECT_EQ(FramesUntilIdle(), 27);  // B carries the handler; its fade-out ends first
  EXPECT_LT(Group(*a).alpha, 1);     // while A is still fading in
  EXPECT_TRUE(Group(*a).interactable);
  // A's fade-in needs 276 frames in all, so 300 more let it finish before the next switch.
  for (int i = 0; i < 300; ++i) world.Tick(kFrame);
  manager->ChangeScreen(b);
  EXPECT_EQ(FramesUntilIdle(), 27);
  EXPECT_EQ(a->DoneChangeCount(), 1u);
  EXPECT_EQ(b->DoneChangeCount(), 1u);  // re-attached, never doubled
}

TEST_F(UIManagerTest, DoneChangeHandlersAreRemovedByValue) {
  DoneChangeHandler h = watcher->Handler();
  b->RemoveDoneChange(h);  // not attached: nothing happens
  b->AddDoneChange(h);
  b->AddDoneChange(h);
  b->RemoveDoneChange(h);
  // Two added and one removed leave one: a removal takes a single match, not both.
  EXPECT_EQ(b->DoneChangeCount(), 1u);
  b->Show();
  while (watcher->ends == 0) world.Tick(kFrame);
  EXPECT_EQ(watcher->ends, 1);

  // B still carries the handler, so the end of the coming fade meets a watcher that is gone.
  world.DestroyImmediate(watcher->GetEntity());  // a dead handler is skipped
  b->Hide();
  for (int i = 0; i < 300; ++i) world.Tick(kFrame);
  ExpectState(*b, 0, false);
  EXPECT_TRUE(world.GetLog().Captured().empty());
}

TEST_F(UIManagerTest, AScreenShownAgainDuringItsOwnFadeOutKeepsItsInput) {
  for (UIScreen* s : {a, b, c}) {
    s->appearSpeed = 5;
    s->hideSpeed = 0.5f;
  }
  manager->ChangeScreen(b);
  EXPECT_EQ(FramesUntilIdle(), 27);  // B's quick fade-in; A is still fading out
  EXPECT_GT(Group(*a).alpha, 0);
  manager->ChangeScreen(a);
  // An old fade-out still running would end within these frames and take away A's input.
  for (int i = 0; i < 400; ++i) world.Tick(kFrame);  // long past A's old fade-out
  EXPECT_EQ(manager->currentScreen.Get(), a);
  EXPECT_FALSE(manager->isChanging);
  ExpectState(*a, 1, true);
  ExpectState(*b, 0, false);
  manager->ChangeScreen(c);  // the menu still switches
  EXPECT_EQ(manager->currentScreen.Get(), c);
}

TEST_F(UIManagerTest, AScreenDisabledMidFadeEndsTheFadeAndOpensTheGuard) {
  // Disabled while fading in: shown fully, and the switch is over.
  manager->ChangeScreen(b);
  // Ten frames of 276, so B is still fading in and A still fading out.
  for (int i = 0; i < 10; ++i) world.Tick(kFrame);
  b->GetEntity().SetActive(false);
  // No tick since the disable: the guard opens within SetActive itself.
  EXPECT_FALSE(manager->isChanging);
  b->GetEntity().SetActive(true);
  ExpectState(*b, 1, true);
  // Disabled while fading out: hidden fully, no input left on a screen not shown.
  a->GetEntity().SetActive(false);
  a->GetEntity().SetActive(true);
  ExpectState(*a, 0, false);
  manager->ChangeScreen(c);
  EXPECT_EQ(manager->currentScreen.Get(), c);
}

}  // namespace
}  // namespace starward
