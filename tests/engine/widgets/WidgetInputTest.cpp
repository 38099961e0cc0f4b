#include "engine/widgets/WidgetSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/render/Screen.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/SafeArea.h"
#include "engine/widgets/Slider.h"
#include "engine/widgets/TextLabel.h"
#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetGroup.h"
#include "tests/support/WorldFixture.h"

namespace sw {
namespace {

// The default screen is the canvas's reference size, so canvas units are pixels.
class WidgetInputTest : public test::WorldTest {
 protected:
  WidgetInputTest() {
    platform = HeadlessPlatform::Install(world);
    canvas = world.CreateEntity("Canvas").AddComponent<Canvas>();
  }

  // A widget at (x, y) from the parent's lower-left corner, of size w x h.
  static void Place(Entity& e, float x, float y, float w, float h) {
    Widget* r = e.GetComponent<Widget>();
    if (!r) r = e.AddComponent<Widget>();
    // With both anchors and the pivot at the lower-left corner, anchoredPosition is simply the
    // offset of the widget's own lower-left corner.
    r->anchorMin = r->anchorMax = r->pivot = {0, 0};
    r->anchoredPosition = {x, y};
    r->size = {w, h};
  }

  Button* MakeButton(const char* name, float x, float y, float w, float h,
                     Entity* parent = nullptr) {
    Entity& e = world.CreateEntity(name, parent ? parent : &canvas->GetEntity());
    Place(e, x, y, w, h);
    auto* b = e.AddComponent<Button>();
    // The listener keeps the pointer, not a copy of the text, so the name must outlive the button;
    // string literals do.
    b->onClick.AddListener([this, name] { clicks.push_back(name); });
    return b;
  }

  // Touch 0 goes down at `down` in the next frame and lifts at `up` two frames
  // later; runs until the lift has been seen.
  void Tap(Vec2 down, Vec2 up) {
    // FrameCount is the number of the frame that the next Tick runs. Down at f and up at f + 2
    // therefore need three frames: f, f + 1 and f + 2.
    const uint64_t f = world.FrameCount();
    platform.input->TouchDown(f, 0, down.x, down.y);
    platform.input->TouchUp(f + 2, 0, up.x, up.y);
    Run(3);
  }
  void Tap(Vec2 at) { Tap(at, at); }

  void Run(int frames) {
    for (int i = 0; i < frames; ++i) world.Tick(0.02f);
  }
  bool OverUi() const { return world.Input().IsPointerOverUi(); }

  HeadlessPlatform platform;
  Canvas* canvas = nullptr;
  std::vector<std::string> clicks;
};

using Clicks = std::vector<std::string>;

TEST_F(WidgetInputTest, AClickNeedsTheTouchToGoDownAndLiftOverTheSameButton) {
  MakeButton("A", 0, 0, 100, 100);
  MakeButton("B", 200, 0, 100, 100);
  struct Case {
    const char* what;
    Vec2 down, up;
    Clicks expected;
  } cases[] = {
      {"down and up over A", {50, 50}, {60, 40}, {"A"}},
      {"up outside", {50, 50}, {150, 50}, {}},
      {"down outside", {150, 50}, {50, 50}, {}},
      {"down on A, up on B", {50, 50}, {250, 50}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one world, so clicks of the previous case must be dropped first.
    clicks.clear();
    Tap(c.down, c.up);
    EXPECT_EQ(clicks, c.expected);
  }

  // Sliding off and back before lifting still clicks.
  clicks.clear();
  const uint64_t f = world.FrameCount();
  platform.input->TouchDown(f, 0, 50, 50);
  platform.input->TouchMove(f + 1, 0, 400, 400);
  platform.input->TouchMove(f + 2, 0, 50, 60);
  // The lift gives no position and counts where the last move left the touch, at (50, 60) over A.
  platform.input->TouchUp(f + 3, 0);
  Run(4);
  EXPECT_EQ(clicks, Clicks{"A"});
}

TEST_F(WidgetInputTest, NoClickWhenNotInteractableOrAGroupTurnsInputOff) {
  Entity& panel = world.CreateEntity("Panel", &canvas->GetEntity());
  Place(panel, 0, 0, 300, 300);
  auto* group = panel.AddComponent<WidgetGroup>();
  Button* button = MakeButton("Shield", 10, 10, 100, 100, &panel);
  int lockedTaps = 0;
  button->onLockedClick.AddListener([&lockedTaps] { ++lockedTaps; });

  // Locked: a tap, or a scripted click, runs the locked list only; a tap that lifts elsewhere
  // runs nothing.
  button->interactable = false;
  Tap({50, 50});
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(lockedTaps, 1);
  EXPECT_FALSE(button->Click());
  EXPECT_EQ(lockedTaps, 2);
  Tap({50, 50}, {250, 250});
  EXPECT_EQ(lockedTaps, 2);

  // A group that turns input off is no lock: nothing runs at all.
  button->interactable = true;
  group->interactable = false;
  Tap({50, 50});
  EXPECT_TRUE(clicks.empty());
  EXPECT_FALSE(button->Click());
  button->interactable = false;
  Tap({50, 50});
  EXPECT_EQ(lockedTaps, 2);
  button->interactable = true;

  // Turned off between down and up: the lift does not click.
  group->interactable = true;
  platform.input->TouchDown(world.FrameCount(), 0, 50, 50);
  Run(1);
  EXPECT_TRUE(button->IsPressed());
  button->interactable = false;
  platform.input->TouchUp(world.FrameCount(), 0);
  Run(1);
  EXPECT_TRUE(clicks.empty());
  EXPECT_FALSE(button->IsPressed());

  button->interactable = true;
  EXPECT_TRUE(button->Click());  // a scripted click, as a person's would be
  panel.SetActive(false);
  EXPECT_FALSE(button->Click());
  EXPECT_EQ(clicks, Clicks{"Shield"});
}

TEST_F(WidgetInputTest, TheWidgetDrawnLastCatchesTheTouchUnlessItsGroupLetsTouchesThrough) {
  // A later canvas with a lower sort order draws first, beneath.
  Canvas* overlay = world.CreateEntity("Overlay").AddComponent<Canvas>();
  // At 1 the overlay draws after the fixture's canvas and so on top of it; the -1 set further down
  // puts it beneath.
  overlay->sortOrder = 1;
  Entity& overlayPanel = world.CreateEntity("Dim", &overlay->GetEntity());
  Place(overlayPanel, 0, 0, 540, 480);
  overlayPanel.AddComponent<Image>();
  auto* overlayGroup = overlayPanel.AddComponent<WidgetGroup>();

  MakeButton("Under", 0, 0, 200, 200);
  // Over shares the square from 100 to 200 with Under and is created later, so it is drawn last
  // and wins there.
  Button* top = MakeButton("Over", 100, 100, 200, 200);
  // A label on a button passes its touches to the button.
  Entity& label = world.CreateEntity("Label", &top->GetEntity());
  // The position is relative to the button, so the label starts at (100, 100) on the canvas and
  // the tap at (110, 110) lands on it.
  Place(label, 0, 0, 50, 50);
  label.AddComponent<TextLabel>()->text = "GO";

  Tap({150, 150});  // covered by the overlay's image
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(platform.widgets->HitTest({150, 150}), overlayPanel.GetComponent<Widget>());

  // The image is still drawn on top but no longer stops touches, so the three taps reach Over,
  // Over through its label, and Under.
  overlayGroup->blocksRaycasts = false;
  Tap({150, 150});
  Tap({110, 110});  // on the label
  Tap({50, 50});
  EXPECT_EQ(clicks, (Clicks{"Over", "Over", "Under"}));

  overlay->sortOrder = -1;
  overlayGroup->blocksRaycasts = true;
  // The overlay blocks touches again but now lies beneath, so Over receives this tap as the fourth
  // click.
  Tap({150, 150});
  EXPECT_EQ(clicks.back(), "Over");
  EXPECT_EQ(clicks.size(), 4u);
}

TEST_F(WidgetInputTest, PointerOverUiFollowsTouchZeroUntilItsLastFrame) {
  Entity& bar = world.CreateEntity("Bar", &canvas->GetEntity());
  Place(bar, 0, 0, 540, 100);
  auto* image = bar.AddComponent<Image>();
  ScriptedInput& in = *platform.input;

  in.TouchDown(0, 1, 50, 50);  // another finger over the bar does not count
  in.TouchDown(1, 0, 50, 500);
  in.TouchMove(2, 0, 50, 50);
  in.TouchUp(3, 0);
  in.TouchDown(5, 0, 50, 50);
  std::vector<bool> over;
  for (int i = 0; i < 6; ++i) {
    // In frame 5 touch 0 is down on the bar again, but an image that does not catch touches does
    // not count as UI.
    if (i == 5) image->catchesTouches = false;
    world.Tick(0.02f);
    over.push_back(OverUi());
  }
  // Frame by frame: only touch 1 is down; touch 0 lands above the bar at y = 500; it moves onto
  // the bar; it lifts, which still counts; no touch 0; the image ignores touches.
  EXPECT_EQ(over, (std::vector<bool>{false, false, true, true, false, false}));
}

TEST_F(WidgetInputTest, GroupOpacitiesMultiplyDownTheTreeInDrawingOrder) {
  Entity& outer = world.CreateEntity("Outer", &canvas->GetEntity());
  outer.AddComponent<Widget>()->StretchToParent();
  outer.AddComponent<WidgetGroup>()->alpha = 0.5f;
  Entity& inner = world.CreateEntity("Inner", &outer);
  inner.AddComponent<Widget>()->StretchToParent();
  inner.AddComponent<WidgetGroup>()->alpha = 0.4f;
  auto* ignored = inner.AddComponent<WidgetGroup>();
  // This second group would make everything under it invisible if it counted; being disabled, it
  // must be left out of the product.
  ignored->alpha = 0;
  ignored->SetEnabled(false);
  auto* image = world.CreateEntity("Image", &inner).AddComponent<Image>();
  image->color = Color(1, 1, 1, 0.5f);
  auto* text = world.CreateEntity("Text", &outer).AddComponent<TextLabel>();

  // Outer 0.5 times inner 0.4 times the image's own 0.5 gives 0.1. The text lies only under the
  // outer group and gets 0.5.
  EXPECT_FLOAT_EQ(image->EffectiveColor().a, 0.1f);
  EXPECT_FLOAT_EQ(text->EffectiveColor().a, 0.5f);

  std::vector<std::pair<std::string, float>> drawn;
  platform.widgets->VisitDrawOrder([&](const WidgetDrawItem& item) {
    drawn.emplace_back(item.widget->GetEntity().Name(), item.groupAlpha);
  });
  // Only the image and the text are drawn; entities with just a Widget or a group add no items.
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].first, "Image");
  // The item carries the groups' share alone, 0.5 times 0.4, without the image's own colour alpha.
  // Image comes first because the inner branch was created before Text.
  EXPECT_FLOAT_EQ(drawn[0].second, 0.2f);
  EXPECT_EQ(drawn[1].first, "Text");
  EXPECT_FLOAT_EQ(drawn[1].second, 0.5f);
}

TEST_F(WidgetInputTest, APressedSliderFollowsItsTouch) {
  Entity& e = world.CreateEntity("Level", &canvas->GetEntity());
  Place(e, 100, 100, 200, 20);
  auto* slider = e.AddComponent<Slider>();
  slider->minValue = 0;
  slider->maxValue = 5;
  slider->wholeNumbers = true;
  int changes = 0;
  slider->onValueChanged.AddListener([&] { ++changes; });

  ScriptedInput& in = *platform.input;
  const uint64_t f = world.FrameCount();
  in.TouchDown(f, 0, 150, 110);      // a quarter along: 1.25, rounded
  in.TouchMove(f + 1, 0, 210, 110);  // 2.75, rounded up
  in.TouchMove(f + 2, 0, 230, 400);  // off the bar, still held: 3.25
  in.TouchMove(f + 3, 0, 900, 400);  // past the end: clamped
  in.TouchUp(f + 4, 0);
  std::vector<float> values;
  for (int i = 0; i < 5; ++i) {
    world.Tick(0.02f);
    values.push_back(slider->value);
  }
  EXPECT_EQ(values, (std::vector<float>{1, 3, 3, 5, 5}));
  EXPECT_EQ(changes, 3);

  slider->interactable = false;
  Tap({150, 110});
  EXPECT_EQ(slider->value, 5);
}

}  // namespace
}  // namespace sw

namespace sw {
namespace {

// What a SafeArea keeps clear is where widgets are drawn and touched, not only where
// ScreenRect says they are: a button anchored to the top corner of a safe area under a notch.
TEST_F(WidgetInputTest, ASafeAreaMovesWhatIsDrawnAndTouchedWithTheRect) {
  // The notch takes 100 pixels off the top of the 540 x 960 screen, and the safe area's margin
  // takes another 10 from its edges.
  Screen::Of(world).SetSafeInsets({.top = 100});
  Entity& safe = world.CreateEntity("Safe", &canvas->GetEntity());
  safe.AddComponent<Widget>()->StretchToParent();
  safe.AddComponent<SafeArea>()->margin = 10;
  Button* corner = MakeButton("Corner", 0, 0, 80, 80, &safe);
  Widget* w = corner->GetEntity().GetComponent<Widget>();
  // This replaces the lower-left anchoring from MakeButton: the button's upper-right corner now
  // sits on that of the safe area.
  w->anchorMin = w->anchorMax = w->pivot = {1, 1};
  // The image gives the button something to draw, so that it appears among the visited items.
  corner->GetEntity().AddComponent<Image>();

  // That works out to x from 450 to 530 and y from 770 to 850.
  const Rect expected{{540 - 10 - 80, 960 - 100 - 10 - 80}, {540 - 10, 960 - 100 - 10}};
  EXPECT_EQ(w->ScreenRect(), expected);
  std::vector<Rect> drawn;
  platform.widgets->VisitDrawOrder([&](const WidgetDrawItem& item) {
    if (item.widget == w) drawn.push_back(item.screenRect);
  });
  EXPECT_EQ(drawn, std::vector<Rect>{expected});
  // Without the safe area the button would reach from (460, 880) to (540, 960) and contain this
  // point, so a hit here would mean that touches use the unmoved rectangle.
  EXPECT_EQ(platform.widgets->HitTest({535, 955}), nullptr);  // under the notch
  EXPECT_EQ(platform.widgets->HitTest(expected.Center()), w);
  Tap(expected.Center());
  EXPECT_EQ(clicks, std::vector<std::string>{"Corner"});
}

}  // namespace
}  // namespace sw

namespace sw {
namespace {

// The hit test files widgets in a grid of cells; this checks it against the rule it must keep
// (the last widget in drawing order whose rect holds the point, among those that catch
// touches) at points on and beside every edge, over widgets of every size, overlapping,
// nested, off the screen's edge, empty, and under a group that lets touches through.
TEST_F(WidgetInputTest, AHitTestFindsTheTopmostCatcherAtEveryPointOfACrowdedLayout) {
  std::vector<Entity*> catchers;  // in drawing order
  auto add = [&](Entity& parent, float x, float y, float w, float h, bool catches = true,
                 bool underVeil = false) {
    Entity& e = world.CreateEntity("W" + std::to_string(catchers.size()), &parent);
    Place(e, x, y, w, h);
    e.AddComponent<Image>()->catchesTouches = catches;
    if (catches && !underVeil) catchers.push_back(&e);
    return &e;
  };
  Entity& root = canvas->GetEntity();
  add(root, 0, 0, 540, 960);            // a full-screen backdrop, in every cell
  add(root, 33.75f, 60, 33.75f, 60);    // exactly one cell of the backdrop's grid
  add(root, -50, 900, 120, 120);        // past the screen's corner
  add(root, 270, 0, 0, 500);            // empty: never caught
  add(root, 100, 100, 300, 10, false);  // drawn but letting touches through
  Entity* box = add(root, 200, 300, 200, 200);
  add(*box, 50, 50, 20, 20);      // nested, placed in its parent's rect
  add(*box, 150, -100, 300, 80);  // a child reaching out of its parent
  Entity& veil = world.CreateEntity("Veil", &root);
  veil.AddComponent<WidgetGroup>()->blocksRaycasts = false;
  add(veil, 0, 0, 540, 960, true, true);  // under the group: catches nothing
  for (int i = 0; i < 12; ++i)
    add(root, static_cast<float>(i * 40), static_cast<float>(i * 70), 45, 75);

  auto expected = [&](Vec2 p) -> Widget* {
    Widget* top = nullptr;
    for (Entity* e : catchers)
      if (e->ActiveInHierarchy() && e->GetComponent<Widget>()->ScreenRect().Contains(p))
        top = e->GetComponent<Widget>();
    return top;
  };
  std::vector<Vec2> points;
  for (Entity* e : catchers) {
    const Rect r = e->GetComponent<Widget>()->ScreenRect();
    for (float x : {r.min.x - 0.01f, r.min.x, r.Center().x, r.max.x - 0.01f, r.max.x})
      for (float y : {r.min.y - 0.01f, r.min.y, r.Center().y, r.max.y - 0.01f, r.max.y})
        points.push_back({x, y});
  }
  points.push_back({-1e30f, 5});
  points.push_back({5, 1e30f});
  for (Vec2 p : points) EXPECT_EQ(platform.widgets->HitTest(p), expected(p)) << p.x << ", " << p.y;

  // Moved, hidden and shown again between frames: the next hit tests see the layout as it is.
  catchers[1]->GetComponent<Widget>()->anchoredPosition = {400, 800};
  box->SetActive(false);
  Run(1);
  for (Vec2 p : points) EXPECT_EQ(platform.widgets->HitTest(p), expected(p)) << p.x << ", " << p.y;
  box->SetActive(true);
  for (Vec2 p : points) EXPECT_EQ(platform.widgets->HitTest(p), expected(p)) << p.x << ", " << p.y;
}

// Input sources hit-test in the frame's first moments, before the widgets' own update; a
// layout changed by the last frame's handlers, or by a hook run in between, must be what each
// hook sees.
TEST_F(WidgetInputTest, AHitTestInAPreFrameHookSeesTheLayoutAsItIsThen) {
  Button* button = MakeButton("Go", 0, 0, 100, 100);
  std::vector<bool> before, after;
  Vec2 moveTo{-1, -1};
  world.AddPreFrameHook(-20, [&] { before.push_back(platform.widgets->HitTest({50, 50})); });
  world.AddPreFrameHook(-10, [&] {
    if (moveTo.x >= 0) button->GetComponent<Widget>()->anchoredPosition = moveTo;
    moveTo = {-1, -1};
  });
  world.AddPreFrameHook(-5, [&] { after.push_back(platform.widgets->HitTest({50, 50})); });
  Run(1);
  button->GetEntity().SetActive(false);
  Run(1);
  button->GetEntity().SetActive(true);
  button->GetComponent<Widget>()->anchoredPosition = {200, 200};
  Run(1);
  moveTo = {0, 0};  // moved back by the hook between the two
  Run(1);
  EXPECT_EQ(before, (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(after, (std::vector<bool>{true, false, false, true}));
}

}  // namespace
}  // namespace sw
