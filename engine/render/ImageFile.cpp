/*
 * Decodes image files into four-channel textures and encodes RGBA pixels as PNG, with stb working
 * on memory for reading and on a path for writing. Failures surface as EngineError.
 */
#include "engine/render/ImageFile.h"

#include <string>

#include "engine/core/Errors.h"
#include "engine/io/Files.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace sw {

Texture ImageFile::Load(const std::filesystem::path& path) {
  auto bytes = ReadFile(path);
  if (!bytes) throw EngineError("cannot read image file " + path.string());
  int w = 0, h = 0, n = 0;
  // The final 4 makes stb convert to RGBA whatever the file holds; `n` receives the file's own
  // channel count and is not used.
  stbi_uc* data =
      stbi_load_from_memory(bytes->data(), static_cast<int>(bytes->size()), &w, &h, &n, 4);
  if (!data) throw EngineError(path.string() + ": " + stbi_failure_reason());
  Texture t;
  t.name = path.filename().string();
  t.width = w;
  t.height = h;
  t.channels = 4;
  // The pixels are copied because stb owns its buffer, which has to go back through
  // stbi_image_free.
  t.pixels.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(data);
  return t;
}

void ImageFile::WritePng(const std::filesystem::path& path, int width, int height,
                         std::span<const uint8_t> rgba) {
  // Checked first because stb gets no length and would read past a short span; a longer one is
  // accepted and its tail ignored.
  if (width < 1 || height < 1 || rgba.size() < static_cast<size_t>(width) * height * 4)
    throw EngineError("WritePng: pixel data does not match " + std::to_string(width) + "x" +
                      std::to_string(height));
  if (!stbi_write_png(path.string().c_str(), width, height, 4, rgba.data(), width * 4))
    throw EngineError("cannot write " + path.string());
}

}  // namespace sw
