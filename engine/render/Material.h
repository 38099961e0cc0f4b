#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "engine/math/Color.h"

namespace sw {

/// How a mesh's surface looks, shared by handle among the renderers that use
/// it. Renderers that share a mesh and a material are drawn in one call,
/// whatever their own tint.
struct Material {
  std::string name;
  /// Multiplies each renderer's own colour; an alpha below 1 draws transparent.
  Color color = Color::White();
  /// Unlit surfaces show their colour as is, ignoring the light.
  bool unlit = false;
  /// Adds its colour (times alpha) to what is behind instead of covering it:
  /// glows, rings and beams that brighten the picture. Drawn with the
  /// transparent meshes, whatever the alpha.
  bool additive = false;

  Material() = default;
  Material(std::string name_, Color color_, bool unlit_ = false)
      : name(std::move(name_)), color(color_), unlit(unlit_) {}
  // A copy is a different material, so it gets its own id.
  Material(const Material& o)
      : name(o.name), color(o.color), unlit(o.unlit), additive(o.additive) {}
  Material& operator=(const Material& o) {
    name = o.name;
    color = o.color;
    unlit = o.unlit;
    additive = o.additive;
    return *this;
  }

  /// Unique while the program runs; orders and keys draw batches deterministically.
  uint32_t Id() const { return id_; }

 private:
  static uint32_t NextId() {
    static std::atomic<uint32_t> next{1};
    return next++;
  }
  uint32_t id_ = NextId();
};

}  // namespace sw
