/*
 * Turns a TrueType font into glyph bitmaps packed in one texture, and measures text against them.
 * The constructor parses the font, opens the packer on the texture's pixels and reserves a white
 * corner. SizeFor bakes a whole glyph set the first time a rounded size is wanted, and once the
 * packer has refused a set it falls back to the nearest baked one. MeasureWidth decodes text
 * through NextCodepoint and adds up kerning and scaled advances, so measuring can also change the
 * texture.
 */
#include "engine/render/FontAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/Errors.h"
#include "engine/io/Files.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace sw {

// `info` points into `ttf` and `pack` into the atlas pixels, so neither buffer may be reallocated
// while they are in use.
struct FontAtlas::Impl {
  std::vector<uint8_t> ttf;
  stbtt_fontinfo info{};
  stbtt_pack_context pack{};
  bool packing = false;
  int ascent = 0, descent = 0, lineGap = 0;  // font units
};

FontAtlas::FontAtlas(std::vector<uint8_t> ttf, int atlasSize) : impl_(std::make_unique<Impl>()) {
  impl_->ttf = std::move(ttf);
  const unsigned char* data = impl_->ttf.data();
  // Empty input becomes a failed offset, so stb is never asked to read it.
  const int offset = impl_->ttf.empty() ? -1 : stbtt_GetFontOffsetForIndex(data, 0);
  if (offset < 0 || !stbtt_InitFont(&impl_->info, data, offset))
    throw EngineError("not a TrueType font");
  stbtt_GetFontVMetrics(&impl_->info, &impl_->ascent, &impl_->descent, &impl_->lineGap);

  texture_.name = "font atlas";
  texture_.width = texture_.height = atlasSize;
  texture_.channels = 1;
  texture_.pixels.assign(static_cast<size_t>(atlasSize) * static_cast<size_t>(atlasSize), 0);
  if (!stbtt_PackBegin(&impl_->pack, texture_.pixels.data(), atlasSize, atlasSize, 0, 1, nullptr))
    throw EngineError("cannot start the font atlas");
  impl_->packing = true;
  // A 4x4 white block in the top-left corner (after PackBegin, which clears the
  // bitmap); its centre samples as full coverage whatever the filtering.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) texture_.pixels[static_cast<size_t>(y * atlasSize + x)] = 255;
  // The point (2, 2) is the middle of the block; in a 1024 atlas both coordinates are 2/1024.
  whiteUv_ = {2.0f / static_cast<float>(atlasSize), 2.0f / static_cast<float>(atlasSize)};
  // Keeps the white block out of the packer's way.
  stbrp_rect corner{};
  // One more than the block each way, which leaves a gap before the neighbouring glyphs.
  corner.w = 5;
  corner.h = 5;
  stbrp_pack_rects(static_cast<stbrp_context*>(impl_->pack.pack_info), &corner, 1);
}

FontAtlas::~FontAtlas() {
  if (impl_ && impl_->packing) stbtt_PackEnd(&impl_->pack);
}

std::unique_ptr<FontAtlas> FontAtlas::Load(const std::filesystem::path& path) {
  auto bytes = ReadFile(path);
  if (!bytes) throw EngineError("cannot read font file " + path.string());
  try {
    return std::make_unique<FontAtlas>(std::move(*bytes));
  } catch (const EngineError& e) {
    throw EngineError(path.string() + ": " + e.what());
  }
}

float FontAtlas::Ascent(float pixelHeight) const {
  return static_cast<float>(impl_->ascent) * stbtt_ScaleForPixelHeight(&impl_->info, pixelHeight);
}

float FontAtlas::Descent(float pixelHeight) const {
  // Font descents are normally negative, below the baseline; flipping the sign gives a positive
  // distance.
  return -static_cast<float>(impl_->descent) * stbtt_ScaleForPixelHeight(&impl_->info, pixelHeight);
}

float FontAtlas::Kern(int a, int b, float pixelHeight) const {
  const int k = stbtt_GetCodepointKernAdvance(&impl_->info, a, b);
  return k == 0 ? 0 : static_cast<float>(k) * stbtt_ScaleForPixelHeight(&impl_->info, pixelHeight);
}

const FontAtlas::Size& FontAtlas::SizeFor(float pixelHeight, float& scale) {
  // Text of 20.4 px uses the 20 px set at scale 1.02, and 150 px text the 96 px set at 1.5625.
  const int px = std::clamp(static_cast<int>(std::lround(pixelHeight)), 4, kMaxBakedPixels);
  const Size* nearest = nullptr;
  for (const Size& s : sizes_) {
    if (s.pixels == px) {
      scale = pixelHeight / static_cast<float>(px);
      return s;
    }
    // Matters only once the atlas is full; a tie keeps the size baked first.
    if (!nearest || std::abs(s.pixels - px) < std::abs(nearest->pixels - px)) nearest = &s;
  }
  if (!full_) {
    stbtt_packedchar chars[kCodepointCount];
    stbtt_PackSetOversampling(&impl_->pack, 1, 1);
    if (stbtt_PackFontRange(&impl_->pack, impl_->ttf.data(), 0, static_cast<float>(px),
                            kFirstCodepoint, kCodepointCount, chars)) {
      // Growing `sizes_` can move its elements, so a reference returned earlier holds only until
      // the next bake.
      Size& s = sizes_.emplace_back();
      s.pixels = px;
      for (int i = 0; i < kCodepointCount; ++i) {
        const stbtt_packedchar& c = chars[i];
        s.glyphs[static_cast<size_t>(i)] = {c.x0,   c.y0,       c.x1,    c.y1,   c.xoff,
                                            c.yoff, c.xadvance, c.xoff2, c.yoff2};
      }
      ++texture_.version;
      scale = pixelHeight / static_cast<float>(px);
      return s;
    }
    // Whatever part of this size did fit stays unused; nothing new is baked.
    full_ = true;
    // The glyphs that did fit were rasterised, so the pixels may have changed here too.
    ++texture_.version;
    nearest = nullptr;
    for (const Size& s : sizes_)
      if (!nearest || std::abs(s.pixels - px) < std::abs(nearest->pixels - px)) nearest = &s;
  }
  if (!nearest) throw EngineError("font atlas too small for " + std::to_string(px) + " px text");
  scale = pixelHeight / static_cast<float>(nearest->pixels);
  return *nearest;
}

// Takes one code point off the front of `s`, which must not be empty: the first byte is read
// unchecked.
int FontAtlas::NextCodepoint(std::string_view& s) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char b0 = byte(0);
  int cp = '?';
  size_t len = 1;
  if (b0 < 0x80) {
    cp = b0;
  } else if ((b0 & 0xE0) == 0xC0 && s.size() >= 2 && (byte(1) & 0xC0) == 0x80) {
    // Bytes C3 A9 give (3 << 6) | 0x29 = 233, the Latin-1 e with an acute accent.
    cp = ((b0 & 0x1F) << 6) | (byte(1) & 0x3F);
    len = 2;
  } else if ((b0 & 0xF0) == 0xE0 && s.size() >= 3) {
    // Longer sequences are skipped whole and keep the '?', so one such character draws one mark.
    len = 3;
  } else if ((b0 & 0xF8) == 0xF0 && s.size() >= 4) {
    len = 4;
  }
  s.remove_prefix(std::min(len, s.size()));
  // Control characters such as a newline are replaced too, so subtracting kFirstCodepoint gives a
  // valid glyph index.
  if (cp < kFirstCodepoint || cp >= kFirstCodepoint + kCodepointCount) cp = '?';
  return cp;
}

float FontAtlas::MeasureWidth(std::string_view utf8, float pixelHeight) {
  float scale = 1;
  const Size& size = SizeFor(pixelHeight, scale);
  float x = 0;
  int prev = -1;
  while (!utf8.empty()) {
    const int cp = NextCodepoint(utf8);
    if (prev >= 0) x += Kern(prev, cp, pixelHeight);
    x += size.glyphs[static_cast<size_t>(cp - kFirstCodepoint)].xadvance * scale;
    prev = cp;
  }
  return x;
}

}  // namespace sw
