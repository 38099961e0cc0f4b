/*
 * Turns the widgets, in draw order, into triangles appended to the frame's UI lists. Build sets
 * the frame and font that the other methods rely on, so they work only once it has done so. Item
 * chooses the drawing by the graphic's type, and the geometry ends in Quad or RadialFill, which
 * call Use to pick the command for their texture and then grow its index count. Solid shapes
 * sample a white spot in the font atlas, so they can share a command with text.
 */
#include "engine/render/WidgetRenderer.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/RenderAssets.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/Control.h"
#include "engine/widgets/FilledImage.h"
#include "engine/widgets/Slider.h"
#include "engine/widgets/TextLabel.h"
#include "engine/widgets/TextWrap.h"
#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetSystem.h"

namespace sw {

// Share of the screen height, from the top, that the debug overlay stays below.
constexpr float kOverlayTopBand = 0.15f;
namespace {

Color Multiply(Color a, Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace

// Appends to the UI lists without clearing them. The overlay goes in last, because later triangles
// are drawn over earlier ones.
void WidgetRenderer::Build(RenderFrame& frame, std::string_view overlayText) {
  frame_ = &frame;
  font_ = nullptr;
  try {
    font_ = &RenderAssets::Of(*world_).Font();
  } catch (const std::exception& e) {
    // Without the font nothing of the UI can draw, not even solid quads.
    if (!fontReported_) world_->GetLog().Error(std::string("Widgets not drawn: ") + e.what());
    // Keeps a missing font from logging the same error on each frame.
    fontReported_ = true;
    return;
  }
  WidgetSystem::Of(*world_).VisitDrawOrder([this](const WidgetDrawItem& item) { Item(item); });
  if (!overlayText.empty()) Overlay(overlayText);
}

// A command covers one unbroken run of indices, starting at the current end of the list, so this
// has to run before the caller adds its own. Drawing atlas, icon, atlas gives three commands; two
// atlas quads in a row share one.
void WidgetRenderer::Use(const Texture* tex) {
  auto& cmds = frame_->uiCommands;
  if (cmds.empty() || cmds.back().texture != tex)
    cmds.push_back({tex, static_cast<uint32_t>(frame_->uiIndices.size()), 0});
}

void WidgetRenderer::Quad(const Rect& r, float u0, float v0, float u1, float v1, Color c,
                          const Texture* tex) {
  // Leaving before Use means an invisible quad neither opens an empty command nor splits a run.
  if (c.a <= 0 || r.max.x <= r.min.x || r.max.y <= r.min.y) return;
  Use(tex);
  auto& v = frame_->uiVertices;
  const uint32_t base = static_cast<uint32_t>(v.size());
  // v0 is the top edge of the texture, which belongs at the rect's top (max y).
  v.push_back({r.min.x, r.min.y, u0, v1, c});
  v.push_back({r.max.x, r.min.y, u1, v1, c});
  v.push_back({r.max.x, r.max.y, u1, v0, c});
  v.push_back({r.min.x, r.max.y, u0, v0, c});
  // Corners run counter-clockwise from the lower left, and both triangles share the diagonal from
  // base to base + 2.
  frame_->uiIndices.insert(frame_->uiIndices.end(),
                           {base, base + 1, base + 2, base, base + 2, base + 3});
  frame_->uiCommands.back().indexCount += 6;
}

void WidgetRenderer::SolidQuad(const Rect& r, Color c) {
  // All four corners get the same texture coordinate, so the vertex colour alone decides the look.
  const Vec2 w = font_->WhiteUv();
  Quad(r, w.x, w.y, w.x, w.y, c, &font_->AtlasTexture());
}

// Draws a fan from the centre, clockwise from the top. On a square, a fill of 0.5 sweeps from 90
// to -90 degrees and meets the corners at 45 and -45, so the stops are 90, 45, -45, -90 and make
// three triangles.
void WidgetRenderer::RadialFill(const Rect& r, float fill, Color c, const Texture* tex) {
  if (fill <= 0 || c.a <= 0) return;
  const Vec2 center = r.Center();
  const Vec2 half = r.Size() * 0.5f;
  if (half.x <= 0 || half.y <= 0) return;
  const Vec2 white = font_->WhiteUv();
  // The point where a ray from the centre at `angle` (radians, 0 = right,
  // counter-clockwise) leaves the rect, with its texture coordinates.
  auto edgePoint = [&](float angle) {
    const float dx = std::cos(angle), dy = std::sin(angle);
    // Distances along the ray to the vertical and horizontal sides; the nearer one is where it
    // leaves. A ray nearly parallel to a side gets a huge distance, which avoids dividing by zero
    // and loses the minimum.
    const float tx = std::fabs(dx) > 1e-6f ? half.x / std::fabs(dx) : 1e30f;
    const float ty = std::fabs(dy) > 1e-6f ? half.y / std::fabs(dy) : 1e30f;
    const float t = std::min(tx, ty);
    return Vec2{center.x + dx * t, center.y + dy * t};
  };
  auto vertex = [&](Vec2 p) {
    float u = white.x, v = white.y;
    if (tex) {
      u = (p.x - r.min.x) / (2 * half.x);
      v = 1 - (p.y - r.min.y) / (2 * half.y);
    }
    frame_->uiVertices.push_back({p.x, p.y, u, v, c});
    return static_cast<uint32_t>(frame_->uiVertices.size() - 1);
  };

  Use(tex ? tex : &font_->AtlasTexture());
  constexpr float kPi = std::numbers::pi_v<float>;
  const float start = kPi / 2;                               // the top
  const float end = start - 2 * kPi * std::min(fill, 1.0f);  // clockwise
  // Corners met on the way split the sweep, so every triangle lies along one edge.
  float stops[6];
  // Six slots are enough: the start, up to four corners and the end.
  int n = 0;
  stops[n++] = start;
  const float cornerAngles[4] = {std::atan2(half.y, half.x), std::atan2(half.y, -half.x),
                                 std::atan2(-half.y, -half.x), std::atan2(-half.y, half.x)};
  float corners[4];
  for (int i = 0; i < 4; ++i) {
    float a = cornerAngles[i];
    while (a >= start) a -= 2 * kPi;  // the first time the sweep reaches it
    corners[i] = a;
  }
  // The sweep runs towards smaller angles, so corners are visited from largest to smallest.
  std::sort(corners, corners + 4, [](float a, float b) { return a > b; });
  for (float a : corners)
    if (a > end) stops[n++] = a;
  stops[n++] = end;

  // The centre vertex is shared by the whole fan. These triangles wind clockwise while those of
  // Quad wind counter-clockwise, so drawing both needs face culling off.
  const uint32_t c0 = vertex(center);
  for (int i = 0; i + 1 < n; ++i) {
    const uint32_t a = vertex(edgePoint(stops[i]));
    const uint32_t b = vertex(edgePoint(stops[i + 1]));
    frame_->uiIndices.insert(frame_->uiIndices.end(), {c0, a, b});
    frame_->uiCommands.back().indexCount += 3;
  }
}

// Draws one line, centred vertically in the rect; align 1 centres it, 2 sets it right and other
// values left. Nothing is clipped, so text wider than the rect runs past its edges.
void WidgetRenderer::Text(std::string_view text, float pixelHeight, const Rect& r, int align,
                          Color c) {
  if (text.empty() || c.a <= 0 || pixelHeight <= 0) return;
  const float width = font_->MeasureWidth(text, pixelHeight);
  float x = r.min.x;
  if (align == 1) x = (r.min.x + r.max.x - width) * 0.5f;
  if (align == 2) x = r.max.x - width;
  const float ascent = font_->Ascent(pixelHeight), descent = font_->Descent(pixelHeight);
  // An ascent of 14 and a descent of 4 put the baseline 5 below the middle, so the line reaches 9
  // either way.
  const float baseline = (r.min.y + r.max.y) * 0.5f - (ascent - descent) * 0.5f;
  const Texture* tex = &font_->AtlasTexture();
  // The starting point is rounded to whole pixels to keep glyphs sharp.
  font_->Layout(text, pixelHeight, std::round(x), std::round(baseline), [&](const GlyphQuad& g) {
    Quad({{g.x0, g.y0}, {g.x1, g.y1}}, g.u0, g.v0, g.u1, g.v1, c, tex);
  });
}

void WidgetRenderer::Item(const WidgetDrawItem& item) {
  const Graphic& g = *item.graphic;
  const Entity& e = g.GetEntity();
  Color color = g.color;
  // A button's labels and icons take its tint with it, so a locked or pressed button reads as
  // one piece rather than a dimmed plate under bright text.
  if (const Control* control = e.GetComponentInParent<Control>())
    color = Multiply(color, control->CurrentTint());
  // Applied after the tint, so a fading group also fades its tinted controls.
  color.a *= item.groupAlpha;
  const Rect& r = item.screenRect;

  if (auto* label = dynamic_cast<const TextLabel*>(&g)) {
    const Canvas* canvas = item.widget->GetCanvas();
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    const float pixels = label->fontSize * scale;
    const int align = static_cast<int>(label->alignment);
    if (!label->wrap) {
      Text(label->text, pixels, r, align, color);
      return;
    }
    const float width = r.Size().x;
    auto measure = [&](std::string_view piece) { return font_->MeasureWidth(piece, pixels); };
    int lines = 0;
    // The first pass only counts lines, since the block's top depends on their number; the second
    // must use the same width and measure to break alike.
    WrapText(label->text, width, measure, [&lines](std::string_view) { ++lines; });
    const float spacing = pixels * TextLabel::kLineSpacing;
    // With the middle at 100, a spacing of 20 and three lines, the top is 130 and the block ends
    // at 70.
    float top = (r.min.y + r.max.y + spacing * static_cast<float>(lines)) * 0.5f;
    WrapText(label->text, width, measure, [&](std::string_view line) {
      Text(line, pixels, {{r.min.x, top - spacing}, {r.max.x, top}}, align, color);
      top -= spacing;
    });
    return;
  }
  auto* image = dynamic_cast<const Image*>(&g);
  if (!image) return;
  const Texture* tex = image->texture.get();
  if (auto* filled = dynamic_cast<const FilledImage*>(image)) {
    const float fill = filled->Fill();
    if (filled->fillMethod == FillMethod::Radial) {
      RadialFill(r, fill, color, tex);
      return;
    }
    const Rect part = filled->FilledRect(r);
    if (!tex) {
      SolidQuad(part, color);
      return;
    }
    // The texture is cut with the rect, not squeezed into the filled part.
    const Vec2 size = r.Size();
    // A part covering the left half of the rect gets u from 0 to 0.5; v is flipped because the
    // rect's y grows upwards.
    Quad(part, (part.min.x - r.min.x) / size.x, 1 - (part.max.y - r.min.y) / size.y,
         (part.max.x - r.min.x) / size.x, 1 - (part.min.y - r.min.y) / size.y, color, tex);
    return;
  }
  if (tex)
    Quad(r, 0, 0, 1, 1, color, tex);
  else
    SolidQuad(r, color);

  // The image just drawn serves as the track; the fill and then the handle go over it.
  if (const Slider* slider = e.GetComponent<Slider>()) {
    const float t = slider->NormalizedValue();
    const float height = r.Size().y;
    const float x = r.min.x + r.Size().x * t;
    // The slider's own colours have not passed through the tint and group alpha above, so both are
    // applied here.
    Color fill = Multiply(slider->fillColor, slider->CurrentTint());
    fill.a *= item.groupAlpha;
    Color handle = Multiply(slider->handleColor, slider->CurrentTint());
    handle.a *= item.groupAlpha;
    SolidQuad({r.min, {x, r.max.y}}, fill);
    const float hx = std::clamp(x, r.min.x + height * 0.5f, r.max.x - height * 0.5f);
    SolidQuad({{hx - height * 0.5f, r.min.y}, {hx + height * 0.5f, r.max.y}}, handle);
  }
}

void WidgetRenderer::Overlay(std::string_view text) {
  constexpr float kPixels = 18, kLine = 22, kMargin = 8;
  // Below the top band, where a game keeps its score and money, so the
  // figures never hide them.
  const float top = static_cast<float>(frame_->height) * (1 - kOverlayTopBand) - kMargin;
  // Lines are measured first because the backing panel must be sized and added before the text it
  // lies under. A trailing newline counts as one more, blank line.
  int lines = 1;
  float widest = 0;
  for (std::string_view rest = text; !rest.empty();) {
    const size_t nl = rest.find('\n');
    widest = std::max(widest, font_->MeasureWidth(rest.substr(0, nl), kPixels));
    if (nl == std::string_view::npos) break;
    rest.remove_prefix(nl + 1);
    ++lines;
  }
  // At a height of 960, top is 808, so two lines get a panel from 756 to 816.
  SolidQuad({{0, top - kLine * static_cast<float>(lines) - kMargin},
             {widest + 2 * kMargin, top + kMargin}},
            Color{0, 0, 0, 0.6f});
  float y = top;
  for (std::string_view rest = text; !rest.empty();) {
    const size_t nl = rest.find('\n');
    Text(rest.substr(0, nl), kPixels, {{kMargin, y - kLine}, {kMargin + widest, y}}, 0,
         Color{1, 1, 0.6f, 1});
    // Blank lines draw nothing but still move down one step, matching the count above.
    y -= kLine;
    if (nl == std::string_view::npos) break;
    rest.remove_prefix(nl + 1);
  }
}

}  // namespace sw
