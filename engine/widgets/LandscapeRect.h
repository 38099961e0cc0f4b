#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vec2.h"
#include "engine/widgets/WidgetCategories.h"

namespace sw {

/// The rect its widget takes while the canvas is wider than tall (a phone
/// held sideways), in place of the widget's own: the same five values, read
/// the same way (Widget.h), for drawing and touching alike. A layout made for
/// a portrait screen can so give its rows a second column and its buttons the
/// height a finger needs once the screen turns; fields not set keep a
/// Widget's defaults, not the widget's own values.
class LandscapeRect : public Component {
 public:
  static constexpr uint32_t kComponentCategories = kLandscapeRectCategory;
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 size{100, 100};
};

}  // namespace sw
