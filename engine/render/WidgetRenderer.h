#pragma once

// Turns the widgets, in the widget system's drawing order, into triangles in
// screen pixels: images (solid or textured), filled images (horizontal and
// vertical fills cut the rect; the radial fill is a fan from the centre that
// follows the rect's edges, corners included), text labels through the font
// atlas, sliders (track, fill, handle) and the overlay text. Colours are the
// graphic's colour times the tint of a control on the same entity, with alpha
// times the widget groups' opacity. Solid quads sample the atlas's white
// corner, so text and solids share one texture and one draw call; only a
// textured image starts a new command.

#include <string_view>

#include "engine/math/Color.h"
#include "engine/render/RenderFrame.h"
#include "engine/widgets/Rect.h"

namespace sw {

class FontAtlas;
class World;
struct WidgetDrawItem;

class WidgetRenderer {
 public:
  explicit WidgetRenderer(World& world) : world_(&world) {}

  /// Appends the widgets and then `overlayText` (lines split at '\n') to `frame`.
  void Build(RenderFrame& frame, std::string_view overlayText);

 private:
  void Item(const WidgetDrawItem& item);
  void Quad(const Rect& r, float u0, float v0, float u1, float v1, Color c, const Texture* tex);
  void SolidQuad(const Rect& r, Color c);
  void RadialFill(const Rect& r, float fill, Color c, const Texture* tex);
  void Text(std::string_view text, float pixelHeight, const Rect& r, int align, Color c);
  void Use(const Texture* tex);
  void Overlay(std::string_view text);

  World* world_;
  RenderFrame* frame_ = nullptr;
  FontAtlas* font_ = nullptr;
  bool fontReported_ = false;  // a missing font is logged once
};

}  // namespace sw
