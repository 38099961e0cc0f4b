/*
 * Turns Dear ImGui's draw data into GL draws. The constructor builds the shader, the vertex layout
 * and the font texture, and hands the texture's GL name to ImGui as its texture id. That id comes
 * back in the draw commands, where Render binds it. Each draw list is uploaded into the same two
 * buffers, then its commands are drawn in order. The GL context must be current for construction,
 * drawing and destruction.
 */
#include "engine/platform/sdl/ImGuiGlRenderer.h"

#include <SDL.h>
#include <imgui.h>

#include <cstdint>
#include <string>

#include "engine/core/Errors.h"
#include "engine/platform/gl/GlShader.h"

namespace sw {
namespace {

using namespace gl;

// Locations 0, 1 and 2 must match the attribute numbers that the constructor enables and points
// into ImDrawVert.
const char* kVertex = R"(#version 300 es
precision highp float;
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

const char* kFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";

// glScissor is loaded here rather than added to GlApi's list: only this
// optional tool clips, and the game's renderer should not depend on it.
PFNGLSCISSORPROC gScissor = nullptr;

}  // namespace

ImGuiGlRenderer::ImGuiGlRenderer(bool coreProfile) {
  // The pointer is shared by all instances, so only the first one has to look it up.
  if (!gScissor) {
    gScissor = reinterpret_cast<PFNGLSCISSORPROC>(SDL_GL_GetProcAddress("glScissor"));
    if (!gScissor) throw EngineError("OpenGL function glScissor not found");
  }
  program_ = BuildProgram(kVertex, kFragment, coreProfile, "inspector shader");
  projection_ = GetUniformLocation(program_, "uProjection");
  texture_ = GetUniformLocation(program_, "uTexture");

  GenVertexArrays(1, &vao_);
  GenBuffers(1, &vertices_);
  GenBuffers(1, &indices_);
  // The vertex array must be bound first: it records the index buffer binding and the attribute
  // setup. Each attribute pointer also captures the array buffer bound at that moment, so
  // vertices_ has to be bound before them.
  BindVertexArray(vao_);
  BindBuffer(GL_ARRAY_BUFFER, vertices_);
  BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
  EnableVertexAttribArray(0);
  EnableVertexAttribArray(1);
  EnableVertexAttribArray(2);
  VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                      BufferOffset(offsetof(ImDrawVert, pos)));
  VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                      BufferOffset(offsetof(ImDrawVert, uv)));
  // Colours are four bytes per vertex; normalising maps 0..255 to 0..1, so 255 reaches the shader
  // as 1.0.
  VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                      BufferOffset(offsetof(ImDrawVert, col)));
  BindVertexArray(0);

  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  ImGuiIO& io = ImGui::GetIO();
  // The pixels belong to the atlas, so they must be uploaded before ClearTexData releases them.
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  GenTextures(1, &font_);
  BindTexture(GL_TEXTURE_2D, font_);
  TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  BindTexture(GL_TEXTURE_2D, 0);
  // The GL name is widened to ImGui's id type here; Render reverses the same casts before binding.
  io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(font_)));
  // The atlas's pixels are on the GPU now.
  io.Fonts->ClearTexData();
}

ImGuiGlRenderer::~ImGuiGlRenderer() {
  DeleteTextures(1, &font_);
  DeleteBuffers(1, &vertices_);
  DeleteBuffers(1, &indices_);
  DeleteVertexArrays(1, &vao_);
  DeleteProgram(program_);
}

void ImGuiGlRenderer::Render(const ImDrawData& data, int width, int height) {
  if (width <= 0 || height <= 0 || data.CmdListsCount == 0) return;
  const ImVec2 scale = data.FramebufferScale;
  const ImVec2 origin = data.DisplayPos;

  Viewport(0, 0, width, height);
  Enable(GL_BLEND);
  BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // ImGui's triangles may wind either way and are layered by draw order, so culling and depth
  // testing would drop parts of them. Both stay off, and blending stays on, when Render returns.
  Disable(GL_CULL_FACE);
  Disable(GL_DEPTH_TEST);
  Enable(GL_SCISSOR_TEST);
  UseProgram(program_);
  // Display coordinates (y down) to clip space.
  const float l = origin.x, r = origin.x + data.DisplaySize.x;
  const float t = origin.y, b = origin.y + data.DisplaySize.y;
  // Stored by columns, as GL expects. For a 540 x 960 display at origin 0, x = 0 maps to -1 and x
  // = 540 to 1, while y = 0 maps to 1 and y = 960 to -1.
  const float projection[16] = {2 / (r - l), 0, 0, 0,  0, 2 / (t - b),       0,
                                0,           0, 0, -1, 0, (r + l) / (l - r), (t + b) / (b - t),
                                0,           1};
  UniformMatrix4fv(projection_, 1, GL_FALSE, projection);
  Uniform1i(texture_, 0);
  ActiveTexture(GL_TEXTURE0);
  BindVertexArray(vao_);

  // ImGui can be built with 16- or 32-bit indices, so the GL type follows the size of ImDrawIdx.
  const GLenum indexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList& list = *data.CmdLists[n];
    BindBuffer(GL_ARRAY_BUFFER, vertices_);
    // Replacing the buffer's contents keeps its name, so the attribute pointers recorded in the
    // vertex array remain valid for every list.
    BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.VtxBuffer.Size) * sizeof(ImDrawVert),
               list.VtxBuffer.Data, GL_STREAM_DRAW);
    BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
    BufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(list.IdxBuffer.Size) * sizeof(ImDrawIdx),
               list.IdxBuffer.Data, GL_STREAM_DRAW);
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      if (cmd.UserCallback) continue;  // the inspector adds none
      // ClipRect holds two corners in display units. With origin 0, scale 2 and height 1920, the
      // corners (10, 20) and (110, 70) become (20, 40) and (220, 140), giving a 200 x 100 scissor
      // box whose lower edge is at 1920 - 140 = 1780.
      const float x0 = (cmd.ClipRect.x - origin.x) * scale.x;
      const float y0 = (cmd.ClipRect.y - origin.y) * scale.y;
      const float x1 = (cmd.ClipRect.z - origin.x) * scale.x;
      const float y1 = (cmd.ClipRect.w - origin.y) * scale.y;
      // An empty box would draw nothing, and GL rejects a negative scissor size.
      if (x1 <= x0 || y1 <= y0) continue;
      // GL scissor boxes count from the lower-left.
      gScissor(static_cast<GLint>(x0), static_cast<GLint>(static_cast<float>(height) - y1),
               static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
      BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<uintptr_t>(cmd.TextureId)));
      // IdxOffset counts indices while GL wants bytes: offset 30 with 16-bit indices is byte 60.
      DrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), indexType,
                   BufferOffset(cmd.IdxOffset * sizeof(ImDrawIdx)));
    }
  }
  // Scissoring also limits clears, so leaving it on would confine the next frame's clear to the
  // last command's box.
  Disable(GL_SCISSOR_TEST);
  BindVertexArray(0);
  BindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace sw
