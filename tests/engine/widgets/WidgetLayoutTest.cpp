#include "engine/widgets/Widget.h"

#include <gtest/gtest.h>

#include <ostream>

#include "engine/core/Errors.h"
#include "engine/core/World.h"
#include "engine/render/Screen.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/FilledImage.h"
#include "engine/widgets/LandscapeRect.h"
#include "engine/widgets/SafeArea.h"
#include "tests/support/WorldFixture.h"

namespace sw {

void PrintTo(const Rect& r, std::ostream* os) {
  *os << "(" << r.min.x << "," << r.min.y << ")-(" << r.max.x << "," << r.max.y << ")";
}

namespace {

class WidgetLayoutTest : public test::WorldTest {
 protected:
  WidgetLayoutTest() { canvas = world.CreateEntity("Canvas").AddComponent<Canvas>(); }

  Widget* MakeWidget(const char* name, Entity* parent = nullptr) {
    return world.CreateEntity(name, parent ? parent : &canvas->GetEntity()).AddComponent<Widget>();
  }

  Canvas* canvas = nullptr;
};

TEST_F(WidgetLayoutTest, AnchorsPivotPositionAndSizePlaceTheRect) {
  struct Case {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, position, size;
    Rect expected;
  } cases[] = {
      {"centred",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {100, 100},
       {{220, 430}, {320, 530}}},
      {"lower-left", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 60}, {{10, 20}, {60, 80}}},
      {"top-right inset", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 40}, {{430, 910}, {530, 950}}},
      {"stretched, shrunk",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-20, -20},
       {{10, 10}, {530, 950}}},
      {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {0, 80}, {{0, 5}, {540, 85}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Widget* w = MakeWidget(c.what);
    w->anchorMin = c.anchorMin;
    w->anchorMax = c.anchorMax;
    w->pivot = c.pivot;
    w->anchoredPosition = c.position;
    w->size = c.size;
    EXPECT_EQ(w->ScreenRect(), c.expected);
  }
}

TEST_F(WidgetLayoutTest, ChildrenFollowTheNearestWidgetAndTheCanvasScalesToTheScreen) {
  Widget* panel = MakeWidget("Panel");
  panel->anchorMin = panel->anchorMax = panel->pivot = {0, 0};
  panel->anchoredPosition = {10, 20};
  panel->size = {200, 100};
  // A plain entity between panel and child takes no part in the layout.
  Entity& holder = world.CreateEntity("Holder", &panel->GetEntity());
  Widget* child = MakeWidget("Child", &holder);
  child->anchorMin = child->anchorMax = {1, 1};
  child->size = {20, 10};
  EXPECT_EQ(child->ScreenRect(), (Rect{{200, 115}, {220, 125}}));

  Screen::Of(world).SetSize(1080, 1920);  // twice the reference: everything doubles
  EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2);
  EXPECT_EQ(child->ScreenRect(), (Rect{{400, 230}, {440, 250}}));
  EXPECT_EQ(child->CanvasRect(), (Rect{{200, 115}, {220, 125}}));

  Screen::Of(world).SetSize(960, 540);  // landscape: a blend of the two ratios
  EXPECT_NEAR(canvas->ScaleFactor(), 1, 1e-6f);
  canvas->matchHeight = 0;
  EXPECT_NEAR(canvas->ScaleFactor(), 960.0f / 540.0f, 1e-6f);
  EXPECT_NEAR(canvas->FullRect().max.x, 540, 1e-3f);  // the width always fits
  canvas->matchHeight = 1;
  EXPECT_NEAR(canvas->ScaleFactor(), 540.0f / 960.0f, 1e-6f);
}

// Turned sideways, a widget with a LandscapeRect takes its rect from it, and
// its children follow; upright, and with the component off, its own values hold.
TEST_F(WidgetLayoutTest, ALandscapeRectHoldsOnlyWhileTheCanvasIsWiderThanTall) {
  canvas->expand = true;
  Widget* row = MakeWidget("Row");
  row->anchorMin = row->anchorMax = row->pivot = {0, 0};
  row->size = {100, 40};
  auto* wide = row->GetEntity().AddComponent<LandscapeRect>();
  wide->anchorMin = wide->anchorMax = wide->pivot = {1, 0};
  wide->anchoredPosition = {-10, 5};
  wide->size = {120, 90};
  Widget* label = MakeWidget("Label", &row->GetEntity());
  label->StretchToParent();

  EXPECT_EQ(row->CanvasRect(), (Rect{{0, 0}, {100, 40}}));
  Screen::Of(world).SetSize(1920, 1080);  // the canvas is 1706.7 x 960 units
  const float right = canvas->FullRect().max.x;
  EXPECT_EQ(row->CanvasRect(), (Rect{{right - 130, 5}, {right - 10, 95}}));
  EXPECT_EQ(label->CanvasRect(), row->CanvasRect());
  wide->SetEnabled(false);
  EXPECT_EQ(row->CanvasRect(), (Rect{{0, 0}, {100, 40}}));
  wide->SetEnabled(true);
  Screen::Of(world).SetSize(1080, 1920);
  EXPECT_EQ(label->CanvasRect(), (Rect{{0, 0}, {100, 40}}));
  // A square screen is no phone held sideways: the portrait rect holds, measured on the canvas
  // and, for a widget outside any canvas, on the screen.
  Widget* loose = world.CreateEntity("Loose").AddComponent<Widget>();
  loose->anchorMin = loose->anchorMax = loose->pivot = {0, 0};
  loose->size = {100, 40};
  loose->GetEntity().AddComponent<LandscapeRect>()->size = {120, 90};
  Screen::Of(world).SetSize(1000, 1000);
  EXPECT_EQ(row->CanvasRect(), (Rect{{0, 0}, {100, 40}}));
  EXPECT_EQ(loose->ScreenRect().Size(), Vec2(100, 40));
  Screen::Of(world).SetSize(1001, 1000);
  EXPECT_EQ(loose->ScreenRect().Size(), Vec2(120, 90));
}

TEST_F(WidgetLayoutTest, FilledImageDrawsTheClampedFillFromItsEdge) {
  auto* bar = world.CreateEntity("Bar", &canvas->GetEntity()).AddComponent<FilledImage>();
  ASSERT_NE(bar->GetComponent<Widget>(), nullptr);  // a graphic brings its rect
  const Rect full{{0, 0}, {200, 20}};
  bar->fillAmount = 0.25f;
  EXPECT_EQ(bar->FilledRect(full), (Rect{{0, 0}, {50, 20}}));
  bar->fillAmount = 7;
  EXPECT_EQ(bar->FilledRect(full), full);
  bar->fillMethod = FillMethod::Vertical;
  bar->fillAmount = -1;
  EXPECT_EQ(bar->FilledRect(full), (Rect{{0, 0}, {200, 0}}));
  bar->fillAmount = 0.5f;  // up the rect's height, whatever its width
  EXPECT_EQ(bar->FilledRect(full), (Rect{{0, 0}, {200, 10}}));
}

// A HUD laid out in a SafeArea stays inside every phone's visible part: the
// score anchored to the top and a button to the bottom, on tall and wide
// screens, with and without a device's notch and home bar.
TEST_F(WidgetLayoutTest, ASafeAreaKeepsAnchoredWidgetsInsideEveryScreen) {
  canvas->expand = true;
  Widget* area = MakeWidget("Safe");
  area->StretchToParent();
  area->GetEntity().AddComponent<SafeArea>()->margin = 10;
  Widget* score = MakeWidget("Score", &area->GetEntity());
  score->anchorMin = score->anchorMax = score->pivot = {0.5f, 1};
  score->size = {200, 40};
  Widget* button = MakeWidget("Button", &area->GetEntity());
  button->anchorMin = button->anchorMax = button->pivot = {1, 0};
  button->size = {90, 90};
  struct Case {
    const char* what;
    int width, height;
    Screen::Insets insets;  // pixels
  } cases[] = {
      {"9:16", 540, 960, {}},
      {"9:21 with a notch and a home bar", 1080, 2520, {0, 0, 120, 60}},
      {"landscape with the notch at the left", 2340, 1080, {120, 0, 0, 50}},
      {"small 360 wide", 360, 640, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Screen::Of(world).SetSize(c.width, c.height);
    Screen::Of(world).SetSafeInsets(c.insets);
    const float s = canvas->ScaleFactor();
    const Rect top = score->ScreenRect(), corner = button->ScreenRect();
    const float margin = 10 * s;
    EXPECT_NEAR(top.max.y, c.height - c.insets.top - margin, 1e-2f);
    EXPECT_NEAR(corner.min.y, c.insets.bottom + margin, 1e-2f);
    EXPECT_NEAR(corner.max.x, c.width - c.insets.right - margin, 1e-2f);
    EXPECT_GE(area->ScreenRect().min.x, c.insets.left + margin - 1e-2f);
    EXPECT_NEAR(corner.Size().x, 90 * s, 1e-2f) << "sizes stay in canvas units";
    // The whole 540x960 reference fits: a row of buttons designed at that
    // width never runs off the sides of a taller phone.
    EXPECT_LE(540 * s, c.width + 1e-2f);
    EXPECT_LE(960 * s, c.height + 1e-2f);
  }
  EXPECT_THROW(Screen::Of(world).SetSafeInsets({-1, 0, 0, 0}), EngineError);

  // A widget placed wholly under the notch is squeezed to an empty rect at the safe edge,
  // never turned inside out.
  Screen::Of(world).SetSize(540, 960);
  Screen::Of(world).SetSafeInsets({.top = 100});
  Widget* hidden = MakeWidget("UnderTheNotch");
  hidden->anchorMin = hidden->anchorMax = hidden->pivot = {0, 1};
  hidden->size = {100, 50};
  hidden->GetEntity().AddComponent<SafeArea>()->margin = 0;
  EXPECT_EQ(hidden->ScreenRect(), (Rect{{0, 910}, {100, 910}}));
}

// keepSize moves a widget out from under a notch at its own size; one too large for the safe
// area along an axis is pulled in along that axis only.
TEST_F(WidgetLayoutTest, ASafeAreaThatKeepsTheSizeMovesTheRectInside) {
  Screen::Of(world).SetSize(540, 960);  // one pixel per canvas unit
  Widget* label = MakeWidget("Label");
  label->anchorMin = label->anchorMax = label->pivot = {0, 1};
  label->anchoredPosition = {4, -4};
  label->size = {200, 40};
  SafeArea* safe = label->GetEntity().AddComponent<SafeArea>();
  safe->margin = 8;
  safe->keepSize = true;
  Widget* row = MakeWidget("Row");
  row->anchorMin = {0, 0};
  row->anchorMax = {1, 0};
  row->pivot = {0.5f, 0};
  row->size = {0, 100};
  row->GetEntity().AddComponent<SafeArea>()->keepSize = true;
  struct Case {
    const char* what;
    Screen::Insets insets;
    Rect label, row;
  } cases[] = {
      {"no insets: only the margin moves them", {}, {{8, 912}, {208, 952}}, {{12, 12}, {528, 112}}},
      {"a notch and a home bar",
       {.top = 60, .bottom = 30},
       {{8, 852}, {208, 892}},
       {{12, 42}, {528, 142}}},
      {"landscape insets at the sides",
       {.left = 50, .right = 40},
       {{58, 912}, {258, 952}},
       {{62, 12}, {488, 112}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Screen::Of(world).SetSafeInsets(c.insets);
    EXPECT_EQ(label->ScreenRect(), c.label);
    EXPECT_EQ(row->ScreenRect(), c.row);
  }
  // Exactly as wide as the safe area (200 between the margins): it still fits, so it moves in
  // whole.
  Screen::Of(world).SetSafeInsets({.left = 162, .right = 162});
  EXPECT_EQ(label->ScreenRect(), (Rect{{170, 912}, {370, 952}}));
}

}  // namespace
}  // namespace sw
