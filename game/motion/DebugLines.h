#pragma once

// The debug-line service the motion components draw into. A stand-in,
// declared here until the engine's debug-draw service (engine/render) exists;
// then this header goes and the components look that service up instead.
// Looked up through `World::GetServices()`; when none is installed nothing is
// drawn.

#include "engine/math/Color.h"
#include "engine/math/Vec3.h"

namespace starward {

class DebugLines {
 public:
  virtual ~DebugLines() = default;
  /// Whether debug drawing is switched on; nothing should be drawn while it is off.
  virtual bool Enabled() const = 0;
  /// One line for the current frame, in world space.
  virtual void Line(sw::Vec3 from, sw::Vec3 to, sw::Color color) = 0;
};

}  // namespace starward
