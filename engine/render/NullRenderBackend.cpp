/*
 * Counts submitted frames and keeps the latest draw call count.
 */
#include "engine/render/NullRenderBackend.h"

#include "engine/render/RenderFrame.h"

namespace sw {

void NullRenderBackend::Submit(const RenderFrame& frame) {
  ++frames_;
  lastDrawCalls_ = frame.DrawCalls();
}

}  // namespace sw
