#pragma once

// Debug lines for the overlay (node paths, collider outlines). Lines are
// collected only while enabled; each frame starts with an empty list, so what
// is visible after a frame is exactly what that frame drew. The list keeps its
// capacity, so steady drawing does not allocate.

#include <span>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec3.h"

namespace sw {

class World;

struct DebugLine {
  Vec3 from, to;  // world space
  Color color;
};

class DebugDraw {
 public:
  /// Runs first among the pre-frame hooks: it clears last frame's lines.
  static constexpr int kPreFrameOrder = -100;

  /// The world's collector, installed (disabled) on first use.
  static DebugDraw& Of(World& world);

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  /// Adds a line to this frame's list; does nothing while disabled.
  void Line(Vec3 from, Vec3 to, Color color = Color::White()) {
    if (enabled_) lines_.push_back({from, to, color});
  }
  /// The lines drawn since the current (or, between frames, the last) frame began.
  std::span<const DebugLine> Lines() const { return lines_; }
  void Clear() { lines_.clear(); }

 private:
  bool enabled_ = false;
  std::vector<DebugLine> lines_;
};

}  // namespace sw
