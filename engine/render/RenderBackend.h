#pragma once

namespace sw {

struct RenderFrame;

/// What puts a built frame on a surface: the GL backend on the desktop, the
/// null backend headless. The renderer does all the CPU work before this call,
/// so both cost the same up to it.
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  /// Draws `frame`; the frame's data is only valid during the call.
  virtual void Submit(const RenderFrame& frame) = 0;
};

}  // namespace sw
