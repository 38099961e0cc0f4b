#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace sw {

/// An image in memory for widgets and text. Rows run from the top of the image
/// down, and texture coordinate v = 0 is the top edge. Renderers upload it on
/// first use and again whenever `version` changes.
struct Texture {
  std::string name;
  int width = 0, height = 0;
  /// 1 (coverage, as in a glyph atlas) or 4 (RGBA, 8 bits each).
  int channels = 4;
  std::vector<uint8_t> pixels;
  /// Bumped by whoever changes `pixels`.
  uint32_t version = 1;

  uint32_t Id() const { return id_; }

 private:
  static uint32_t NextId() {
    static std::atomic<uint32_t> next{1};
    return next++;
  }
  uint32_t id_ = NextId();
};

}  // namespace sw
