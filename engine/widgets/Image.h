#pragma once

#include "engine/widgets/Graphic.h"

namespace sw {

/// A rectangle of solid colour over its widget rect.
class Image : public Graphic {};

}  // namespace sw
