#pragma once

// Text from a TrueType font through stb_truetype. Glyphs of Latin-1 (code
// points 32 to 255) are rasterised into one single-channel atlas the first
// time a pixel size is asked for; later sizes pack into the space left, so all
// text (and, through a white corner, all solid widget quads) draws from one
// texture. When the atlas is full, a new size reuses the nearest baked one,
// scaled. Code points outside Latin-1 draw as '?'.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/math/Vec2.h"
#include "engine/render/Texture.h"

namespace sw {

/// One glyph to draw: a rectangle in pixels (y up) and its atlas coordinates.
struct GlyphQuad {
  float x0, y0, x1, y1;  // left, bottom, right, top
  float u0, v0, u1, v1;  // u0/v0 at the left/top edge
};

class FontAtlas {
 public:
  static constexpr int kFirstCodepoint = 32;
  static constexpr int kCodepointCount = 224;
  /// Largest size baked; bigger text scales this one up. A full set of glyphs
  /// much above it would not fit the atlas even alone (tall phones at 2x and
  /// more ask for title text of 150 px and up).
  static constexpr int kMaxBakedPixels = 96;

  /// Takes the bytes of a .ttf file; throws `EngineError` when they are not a font.
  explicit FontAtlas(std::vector<uint8_t> ttf, int atlasSize = 1024);
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;
  /// Throws `EngineError` when the file cannot be read or is not a font.
  static std::unique_ptr<FontAtlas> Load(const std::filesystem::path& path);

  const Texture& AtlasTexture() const { return texture_; }
  /// Atlas coordinates of a fully covered texel, for solid quads.
  Vec2 WhiteUv() const { return whiteUv_; }

  /// Distance from the baseline up to the top of the tallest glyphs, and down
  /// to the bottom (positive), in pixels at `pixelHeight`.
  float Ascent(float pixelHeight) const;
  float Descent(float pixelHeight) const;
  /// The advance width of `utf8` in pixels at `pixelHeight`.
  float MeasureWidth(std::string_view utf8, float pixelHeight);
  /// Lays out one line with its pen starting at (x, baseline), y up, calling
  /// `emit(const GlyphQuad&)` for every glyph with ink.
  template <class Emit>
  void Layout(std::string_view utf8, float pixelHeight, float x, float baseline, Emit&& emit);

  /// Pixel sizes baked so far (for tests and the debug overlay).
  size_t BakedSizeCount() const { return sizes_.size(); }

 private:
  struct Packed {
    uint16_t x0, y0, x1, y1;  // atlas pixels
    float xoff, yoff, xadvance, xoff2, yoff2;
  };
  struct Size {
    int pixels = 0;
    std::array<Packed, kCodepointCount> glyphs{};
  };
  struct Impl;

  const Size& SizeFor(float pixelHeight, float& scale);
  static int NextCodepoint(std::string_view& utf8);
  float Kern(int a, int b, float pixelHeight) const;

  std::unique_ptr<Impl> impl_;
  Texture texture_;
  Vec2 whiteUv_;
  std::vector<Size> sizes_;
  bool full_ = false;
};

template <class Emit>
void FontAtlas::Layout(std::string_view utf8, float pixelHeight, float x, float baseline,
                       Emit&& emit) {
  float scale = 1;
  const Size& size = SizeFor(pixelHeight, scale);
  const float inv = 1.0f / static_cast<float>(texture_.width);
  int prev = -1;
  while (!utf8.empty()) {
    const int cp = NextCodepoint(utf8);
    if (prev >= 0) x += Kern(prev, cp, pixelHeight);
    const Packed& g = size.glyphs[static_cast<size_t>(cp - kFirstCodepoint)];
    if (g.x1 > g.x0 && g.y1 > g.y0)
      emit(GlyphQuad{x + g.xoff * scale, baseline - g.yoff2 * scale, x + g.xoff2 * scale,
                     baseline - g.yoff * scale, g.x0 * inv, g.y0 * inv, g.x1 * inv, g.y1 * inv});
    x += g.xadvance * scale;
    prev = cp;
  }
}

}  // namespace sw
