#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "engine/render/Texture.h"

namespace sw {

/// PNG files in and out (stb_image, stb_image_write).
struct ImageFile {
  /// An RGBA texture from a PNG (or JPEG, BMP, TGA) file; throws `EngineError`
  /// naming the file when it cannot be read or decoded.
  static Texture Load(const std::filesystem::path& path);
  /// Writes `width` x `height` RGBA pixels, rows from the top, as a PNG;
  /// throws `EngineError` when the file cannot be written.
  static void WritePng(const std::filesystem::path& path, int width, int height,
                       std::span<const uint8_t> rgba);
};

}  // namespace sw
