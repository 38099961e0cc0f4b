#pragma once

#include <memory>

#include "engine/render/Texture.h"
#include "engine/widgets/Graphic.h"

namespace sw {

/// A rectangle over its widget rect: solid `color`, or `texture` stretched over
/// the rect and multiplied by `color`.
class Image : public Graphic {
 public:
  std::shared_ptr<const Texture> texture;
};

}  // namespace sw
