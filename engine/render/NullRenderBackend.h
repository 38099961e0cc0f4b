#pragma once

#include "engine/render/RenderBackend.h"

namespace sw {

/// Draws nothing: for headless runs and as the baseline of renderer timings.
class NullRenderBackend : public RenderBackend {
 public:
  void Submit(const RenderFrame& frame) override;
  /// Frames submitted so far, and the draw calls the last one would have made.
  long Frames() const { return frames_; }
  int LastDrawCalls() const { return lastDrawCalls_; }

 private:
  long frames_ = 0;
  int lastDrawCalls_ = 0;
};

}  // namespace sw
