#pragma once

// Draws Dear ImGui's draw lists with the GL entry points of GlApi.h, so it
// runs on the same OpenGL ES 3.0 or 3.3 core context as the game's renderer
// (the renderer backend Debian ships is built for desktop GL with its own
// loader). One shader in GLSL ES 3.00, swapped to "#version 330 core" on a
// core context; the font atlas is one RGBA texture; each draw command is one
// indexed draw inside its scissor rect. It draws into whatever framebuffer is
// bound, over the frame the game has just rendered, and leaves scissoring off.

#include <cstddef>

#include "engine/platform/gl/GlApi.h"

struct ImDrawData;

namespace sw {

class ImGuiGlRenderer {
 public:
  /// Needs the current ImGui context (its font atlas is uploaded here) and a
  /// current GL context; throws `EngineError` when the shader does not build.
  explicit ImGuiGlRenderer(bool coreProfile);
  ~ImGuiGlRenderer();
  ImGuiGlRenderer(const ImGuiGlRenderer&) = delete;
  ImGuiGlRenderer& operator=(const ImGuiGlRenderer&) = delete;

  /// Draws `data` onto a target of `width` x `height` pixels.
  void Render(const ImDrawData& data, int width, int height);

 private:
  GLuint program_ = 0, vao_ = 0, vertices_ = 0, indices_ = 0, font_ = 0;
  GLint projection_ = -1, texture_ = -1;
};

}  // namespace sw
