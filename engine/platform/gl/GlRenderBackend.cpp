/*
 * Turns each submitted frame into GL calls in a fixed order: target and clear, meshes, particles,
 * lines, then widgets. The constructor builds the programs, the streaming buffers and the vertex
 * arrays; particle, line and widget layouts are recorded there once, while mesh layouts are aimed
 * at a slice of a shared buffer for each batch. GL state carries over from pass to pass, so the
 * later passes count on the mesh pass putting back the blend function, depth writes and culling it
 * changed. The context has to be current for all of it, destruction included.
 */
#include "engine/platform/gl/GlRenderBackend.h"

#include <cstddef>
#include <cstring>
#include <string>

#include "engine/core/Errors.h"
#include "engine/platform/gl/GlShader.h"
#include "engine/render/Material.h"
#include "engine/render/MergedMesh.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/Texture.h"

namespace sw {
namespace {

using namespace gl;

// Attribute slots shared by the shaders below.
enum : GLuint {
  // These numbers have to equal the `layout(location = ...)` values written in the shader texts;
  // nothing checks that they agree.
  kPosition = 0,
  kNormal = 1,
  // A `vec4` fills one slot, so the rows take slots 2, 3 and 4, and the next attribute cannot
  // start before 5.
  kRow0 = 2,  // three rows of the model matrix
  kVertexColor = 5,
  kColor = 8,
  kUv = 9,
};

// Lighting is worked out per vertex: the shapes are small on a phone's screen,
// and a software rasteriser then pays per pixel only for interpolating a colour.
// Both mesh shaders share it; `n` is a world-space normal of any length.
const char* kMeshLighting = R"(
uniform mat4 uViewProjection;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uUnlit;
out vec4 vColor;
void Light(vec3 n, vec4 color) {
  n *= inversesqrt(max(dot(n, n), 1e-30));
  float diffuse = max(dot(n, -uLightDir), 0.0);
  vec3 lit = color.rgb * (uAmbient + uLightColor * diffuse);
  vColor = vec4(mix(lit, color.rgb, uUnlit), color.a);
}
)";

// The rows hold the top three rows of the model matrix; the last is taken as (0, 0, 0, 1). As an
// example of the normals, a scale of 2 along x has cofactors (1, 2, 2) on its diagonal, so a
// normal (1, 1, 0) becomes (1, 2, 0). That is the direction the inverse transpose gives with (0.5,
// 1, 0), and `Light` evens out the length.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iRow0;
layout(location = 3) in vec4 iRow1;
layout(location = 4) in vec4 iRow2;
layout(location = 5) in vec4 aVertexColor;
layout(location = 8) in vec4 iColor;
void main() {
  vec4 p = vec4(aPosition, 1.0);
  vec3 world = vec3(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p));
  // Normals go through the inverse transpose of the model's 3x3 part, which
  // is its cofactor matrix over its determinant: the length goes with the
  // normalisation, the determinant's sign keeps mirrored normals outwards, and
  // a normal flattened to nothing (a zero scale) stays zero instead of NaN.
  // Three crosses per vertex cost less here than three more attributes.
  vec3 r0 = iRow0.xyz, r1 = iRow1.xyz, r2 = iRow2.xyz;
  vec3 c0 = cross(r1, r2);
  vec3 n = vec3(dot(c0, aNormal), dot(cross(r2, r0), aNormal), dot(cross(r0, r1), aNormal));
  Light(n * (dot(r0, c0) < 0.0 ? -1.0 : 1.0), iColor * aVertexColor);
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Merged batches arrive in world space with their normals already through
// the cofactors (ExpandInstances).
const char* kMergedVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 8) in vec4 aColor;
void main() {
  Light(aNormal, aColor);
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// The version line and precision both mesh vertex shaders start with.
const char* kMeshHeader = "#version 300 es\nprecision highp float;";

// Meshes (lit per vertex) and debug lines: the interpolated colour as it is.
const char* kColorFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Positions are already in world space, so only the view-projection is applied; `aUv` runs on to
// the fragment shader, which takes 0.5, 0.5 as the particle's centre.
const char* kParticleVertex = R"(#version 300 es
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 8) in vec4 aColor;
layout(location = 9) in vec2 aUv;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// A round particle: full colour out to half the radius, fading to nothing at
// the rim, from the squared distance (no square root per pixel). Blending
// makes the corners vanish, so nothing is discarded, which keeps the
// rasteriser's fast path.
const char* kParticleFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
  vec2 d = vUv * 2.0 - 1.0;
  float a = clamp((1.0 - dot(d, d)) * (4.0 / 3.0), 0.0, 1.0);
  fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// Paired with `kColorFragment`, which expects its input to be called `vColor`.
const char* kLineVertex = R"(#version 300 es
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 8) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Maps pixels to clip space: on a screen 800 wide, x = 0 gives -1, 400 gives 0 and 800 gives 1.
// The y axis is not flipped, so y = 0 is the bottom edge. `uScreen` must not be zero in either
// direction.
const char* kUiVertex = R"(#version 300 es
precision highp float;
layout(location = 0) in vec2 aPosition;
layout(location = 8) in vec4 aColor;
layout(location = 9) in vec2 aUv;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Mode 0: a coverage atlas (text, and solids through its white corner);
// mode 1: an RGBA image.
const char* kUiFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uMode;
out vec4 fragColor;
void main() {
  vec4 t = texture(uTexture, vUv);
  fragColor = uMode == 0 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
}
)";

}  // namespace

// Leaves no vertex array bound, and sets up what stays the same for the backend's lifetime.
// Meshes, textures and the off-screen target are made later, when a frame first needs them.
GlRenderBackend::GlRenderBackend(bool coreProfile) : core_(coreProfile) {
  // The order of the pieces matters: the version line has to come first, and the lighting text has
  // to precede the `main` that calls `Light` and uses its uniforms.
  meshProgram_ =
      Build((std::string(kMeshHeader) + kMeshLighting + kMeshVertex).c_str(), kColorFragment);
  mergedProgram_ =
      Build((std::string(kMeshHeader) + kMeshLighting + kMergedVertex).c_str(), kColorFragment);
  particleProgram_ = Build(kParticleVertex, kParticleFragment);
  lineProgram_ = Build(kLineVertex, kColorFragment);
  uiProgram_ = Build(kUiVertex, kUiFragment);

  // The order of the names here is only local; the destructor gathers the same eight members
  // again, so a buffer added here has to be added there too.
  GLuint buffers[8];
  GenBuffers(8, buffers);
  instanceBuffer_ = buffers[0];
  particleBuffer_ = buffers[1];
  quadIndexBuffer_ = buffers[2];
  lineBuffer_ = buffers[3];
  uiBuffer_ = buffers[4];
  uiIndexBuffer_ = buffers[5];
  mergedBuffer_ = buffers[6];
  mergedIndexBuffer_ = buffers[7];

  GLuint vaos[4];
  GenVertexArrays(4, vaos);
  particleVao_ = vaos[0];
  lineVao_ = vaos[1];
  uiVao_ = vaos[2];
  mergedVao_ = vaos[3];

  // The attribute offsets are set per batch in DrawMeshes.
  BindVertexArray(mergedVao_);
  for (GLuint a : {GLuint{kPosition}, GLuint{kNormal}, GLuint{kColor}}) EnableVertexAttribArray(a);
  // The element buffer binding is stored in the bound vertex array, unlike the `GL_ARRAY_BUFFER`
  // binding, so this must follow `BindVertexArray`.
  BindBuffer(GL_ELEMENT_ARRAY_BUFFER, mergedIndexBuffer_);

  BindVertexArray(particleVao_);
  BindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
  EnableVertexAttribArray(kPosition);
  // `VertexAttribPointer` records the buffer bound to `GL_ARRAY_BUFFER` at this moment along with
  // the offset. `Upload` may later give that buffer new storage, but its name stays the same, so
  // the recorded layout remains valid.
  VertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                      BufferOffset(offsetof(ParticleVertex, position)));
  EnableVertexAttribArray(kUv);
  VertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                      BufferOffset(offsetof(ParticleVertex, u)));
  EnableVertexAttribArray(kColor);
  VertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                      BufferOffset(offsetof(ParticleVertex, color)));
  BindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndexBuffer_);

  BindVertexArray(lineVao_);
  BindBuffer(GL_ARRAY_BUFFER, lineBuffer_);
  EnableVertexAttribArray(kPosition);
  VertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                      BufferOffset(offsetof(LineVertex, position)));
  EnableVertexAttribArray(kColor);
  VertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                      BufferOffset(offsetof(LineVertex, color)));

  BindVertexArray(uiVao_);
  BindBuffer(GL_ARRAY_BUFFER, uiBuffer_);
  EnableVertexAttribArray(kPosition);
  // Two floats, as widgets are laid out in screen pixels without a depth.
  VertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                      BufferOffset(offsetof(UiVertex, x)));
  EnableVertexAttribArray(kUv);
  VertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                      BufferOffset(offsetof(UiVertex, u)));
  EnableVertexAttribArray(kColor);
  VertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                      BufferOffset(offsetof(UiVertex, color)));
  BindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIndexBuffer_);
  // Unbinding keeps later element buffer bindings from landing in the widgets' vertex array.
  BindVertexArray(0);

  // Glyph rows of the single-channel atlas are not padded to four bytes.
  PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Rows are read back without gaps too, as `ReadPixels` steps through them by exactly `width * 4`
  // bytes.
  PixelStorei(GL_PACK_ALIGNMENT, 1);
}

// The context that made these objects must still be current, since their names mean nothing in
// another one.
GlRenderBackend::~GlRenderBackend() {
  for (auto& [id, m] : meshes_) {
    DeleteVertexArrays(1, &m.vao);
    DeleteBuffers(1, &m.vertices);
    DeleteBuffers(1, &m.indices);
  }
  for (auto& [id, t] : textures_) DeleteTextures(1, &t.id);
  const GLuint buffers[8] = {instanceBuffer_, particleBuffer_,   quadIndexBuffer_,
                             lineBuffer_,     uiBuffer_,         uiIndexBuffer_,
                             mergedBuffer_,   mergedIndexBuffer_};
  DeleteBuffers(8, buffers);
  const GLuint vaos[4] = {particleVao_, lineVao_, uiVao_, mergedVao_};
  DeleteVertexArrays(4, vaos);
  for (const Program* p :
       {&meshProgram_, &mergedProgram_, &particleProgram_, &lineProgram_, &uiProgram_})
    DeleteProgram(p->id);
  // The framebuffer and its two renderbuffers are generated together, so `fbo_` answers for all
  // three; it stays 0 when no frame was drawn off-screen.
  if (fbo_) {
    DeleteFramebuffers(1, &fbo_);
    DeleteRenderbuffers(1, &colorRb_);
    DeleteRenderbuffers(1, &depthRb_);
  }
}

// Looks up the same set of uniforms in each program. One that a program lacks comes back as -1,
// and GL ignores a `Uniform` call on -1, so `Program` can have one shape for all the shaders.
GlRenderBackend::Program GlRenderBackend::Build(const char* vertex, const char* fragment) {
  Program p;
  p.id = BuildProgram(vertex, fragment, core_, "shader");
  p.viewProjection = GetUniformLocation(p.id, "uViewProjection");
  p.lightDir = GetUniformLocation(p.id, "uLightDir");
  p.lightColor = GetUniformLocation(p.id, "uLightColor");
  p.ambient = GetUniformLocation(p.id, "uAmbient");
  p.unlit = GetUniformLocation(p.id, "uUnlit");
  p.screen = GetUniformLocation(p.id, "uScreen");
  p.texture = GetUniformLocation(p.id, "uTexture");
  p.mode = GetUniformLocation(p.id, "uMode");
  return p;
}

// Fills a streaming buffer from its start and leaves it bound to `target`. For
// `GL_ELEMENT_ARRAY_BUFFER` the owning vertex array has to be bound first, or the binding goes
// into another one. `capacity` is the caller's record of the storage in bytes and must belong to
// this same buffer.
void GlRenderBackend::Upload(GLuint buffer, GLenum target, const void* data, size_t bytes,
                             size_t& capacity) {
  BindBuffer(target, buffer);
  if (bytes > capacity) {
    // Half as much again is reserved so that a slowly growing frame does not reallocate each time:
    // 1000 bytes reserve 1500, and a later 1400 fits. `BufferData` discards the old contents,
    // which is fine because the whole range in use is written next.
    capacity = bytes + bytes / 2;
    BufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
  }
  BufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

// Uploads a mesh the first time its id is seen and afterwards returns the stored entry. The id is
// the only key: vertices changed under the same id are not uploaded again. The reference stays
// valid as more meshes are added, because `unordered_map` does not move its elements. The first
// use leaves vertex array 0 bound, so callers bind `m.vao` themselves.
GlRenderBackend::GpuMesh& GlRenderBackend::MeshFor(const Mesh& mesh) {
  auto [it, added] = meshes_.try_emplace(mesh.id);
  GpuMesh& m = it->second;
  if (!added) return m;
  GenVertexArrays(1, &m.vao);
  GenBuffers(1, &m.vertices);
  GenBuffers(1, &m.indices);
  BindVertexArray(m.vao);
  BindBuffer(GL_ARRAY_BUFFER, m.vertices);
  BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
             mesh.vertices.data(), GL_STATIC_DRAW);
  EnableVertexAttribArray(kPosition);
  VertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                      BufferOffset(offsetof(MeshVertex, position)));
  EnableVertexAttribArray(kNormal);
  VertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                      BufferOffset(offsetof(MeshVertex, normal)));
  EnableVertexAttribArray(kVertexColor);
  VertexAttribPointer(kVertexColor, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                      BufferOffset(offsetof(MeshVertex, color)));
  BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
  BufferData(GL_ELEMENT_ARRAY_BUFFER,
             static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)), mesh.indices.data(),
             GL_STATIC_DRAW);
  // Kept here because the draw call needs it on each frame, without going back to the mesh's own
  // index list.
  m.indexCount = static_cast<GLsizei>(mesh.indices.size());
  // The instanced attributes advance once per instance; their offsets are set
  // per batch in DrawMeshes.
  for (GLuint a : {GLuint{kRow0}, GLuint{kRow0 + 1}, GLuint{kRow0 + 2}, GLuint{kColor}}) {
    EnableVertexAttribArray(a);
    // A divisor of 1 makes the attribute step per instance; with the default of 0 the vertices of
    // one copy would each read a different instance's row.
    VertexAttribDivisor(a, 1);
  }
  BindVertexArray(0);
  return m;
}

// Returns the GL texture for `texture`, uploading when there is none yet or when the stored
// version differs. An upload keeps the same GL name and replaces the image, so the size may change
// between versions. Binding happens on the active texture unit, and only when an upload is needed,
// so the caller binds the result itself.
GLuint GlRenderBackend::TextureFor(const Texture& texture) {
  GpuTexture& t = textures_[texture.Id()];
  // The id is tested as well because a new entry starts at version 0, which alone could match a
  // texture that was never uploaded.
  if (t.id && t.version == texture.version) return t.id;
  if (!t.id) GenTextures(1, &t.id);
  BindTexture(GL_TEXTURE_2D, t.id);
  // One channel is stored as red, where the widget shader's mode 0 reads its coverage; any other
  // count is taken as four bytes per pixel.
  const bool coverage = texture.channels == 1;
  TexImage2D(GL_TEXTURE_2D, 0, coverage ? GL_R8 : GL_RGBA8, texture.width, texture.height, 0,
             coverage ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, texture.pixels.data());
  // No mipmaps are uploaded, and GL's default minifying filter needs them: without this line the
  // texture would be incomplete and sample as black.
  TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  t.version = texture.version;
  return t.id;
}

// Binds the framebuffer the frame is drawn into: the window's, or the off-screen one, created on
// first use and given new storage when the size differs from the last.
void GlRenderBackend::EnsureTarget(int width, int height) {
  if (!offscreen_) {
    BindFramebuffer(GL_FRAMEBUFFER, 0);
    return;
  }
  if (!fbo_) {
    GenFramebuffers(1, &fbo_);
    GenRenderbuffers(1, &colorRb_);
    GenRenderbuffers(1, &depthRb_);
  }
  BindFramebuffer(GL_FRAMEBUFFER, fbo_);
  if (fboWidth_ == width && fboHeight_ == height) return;
  BindRenderbuffer(GL_RENDERBUFFER, colorRb_);
  RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  BindRenderbuffer(GL_RENDERBUFFER, depthRb_);
  RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb_);
  FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
  if (CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    throw EngineError("off-screen target is incomplete");
  // Recorded only once the target is complete, so after a throw the next frame tries the
  // allocation again instead of taking the early return.
  fboWidth_ = width;
  fboHeight_ = height;
}

// Draws one frame and leaves its framebuffer bound, which `ReadPixels` depends on. Widgets need no
// camera and are drawn last, over everything else.
void GlRenderBackend::Submit(const RenderFrame& frame) {
  drawCalls_ = 0;
  EnsureTarget(frame.width, frame.height);
  lastWidth_ = frame.width;
  lastHeight_ = frame.height;
  Viewport(0, 0, frame.width, frame.height);
  // `Clear` obeys the depth mask: with depth writes off, the old depth values would survive and
  // hide parts of the new frame.
  DepthMask(GL_TRUE);
  ClearColor(frame.clearColor.r, frame.clearColor.g, frame.clearColor.b, 1);
  Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Ordinary alpha blending for the whole frame; particles, lines and widgets do not set it
  // themselves.
  BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  if (frame.hasCamera) {
    DrawMeshes(frame);
    DrawParticles(frame);
    DrawLines(frame);
  }
  DrawWidgets(frame);
  BindVertexArray(0);
}

// Searches for the name anywhere in the text, because the renderer string carries more than the
// driver's name.
bool GlRenderBackend::SetsUpOnCallingThread(std::string_view renderer) {
  return renderer.find("llvmpipe") != std::string_view::npos ||
         renderer.find("softpipe") != std::string_view::npos;
}

// The limit is inclusive: at 128, a mesh of 128 vertices is merged and one of 129 is instanced.
// `ExpandMerged` and `DrawMeshes` both ask this, and have to get the same answer for a batch,
// since the draw loop finds its slices by counting the merged batches in order.
bool GlRenderBackend::Merges(const MeshBatch& batch) const {
  return batch.mesh->vertices.size() <= mergedVertexLimit_;
}

// Works in two passes: the first adds up the room needed, the second writes. Sizing everything
// beforehand means no reallocation can move the arrays while batches are being written into them.
// With no merged vertices it returns before touching the GPU buffers.
void GlRenderBackend::ExpandMerged(const RenderFrame& frame) {
  size_t vertices = 0, indices = 0;
  for (const MeshBatch& b : frame.batches)
    if (Merges(b)) {
      vertices += b.mesh->vertices.size() * b.instanceCount;
      // An upper bound, as if no triangle were dropped; `FrontFacingIndices` reports how many it
      // really wrote.
      indices += b.mesh->indices.size() * b.instanceCount;
    }
  if (vertices > mergedVertexCapacity_) {
    mergedVertexCapacity_ = vertices + vertices / 2;
    // The old array is dropped, not copied, and the new one is not zeroed: each frame writes the
    // part it uses before reading it.
    mergedVertices_ = std::make_unique_for_overwrite<MergedVertex[]>(mergedVertexCapacity_);
  }
  if (indices > mergedIndices_.size()) mergedIndices_.resize(indices + indices / 2);
  mergedIndexCounts_.clear();
  size_t vertexCount = 0, indexCount = 0;
  for (const MeshBatch& b : frame.batches) {
    if (!Merges(b)) continue;
    MergedVertex* copies = mergedVertices_.get() + vertexCount;
    ExpandInstances(*b.mesh, frame.instances.data() + b.firstInstance, b.instanceCount, copies);
    const size_t n = FrontFacingIndices(*b.mesh, copies, b.instanceCount, frame.cameraPosition,
                                        mergedIndices_.data() + indexCount);
    mergedIndexCounts_.push_back(static_cast<uint32_t>(n));
    // Vertices advance by all copies but indices only by those kept. Say two batches of a mesh
    // with 24 vertices and 36 indices have 10 and 5 instances, and 180 of the first batch's 360
    // indices are kept: the second starts at vertex 240 and index 180. `DrawMeshes` repeats the
    // same sums to find the slices.
    vertexCount += b.mesh->vertices.size() * b.instanceCount;
    indexCount += n;
  }
  if (vertexCount == 0) return;
  Upload(mergedBuffer_, GL_ARRAY_BUFFER, mergedVertices_.get(), vertexCount * sizeof(MergedVertex),
         mergedCapacity_);
  // The index buffer's binding belongs to the merged vertex array.
  BindVertexArray(mergedVao_);
  Upload(mergedIndexBuffer_, GL_ELEMENT_ARRAY_BUFFER, mergedIndices_.data(),
         indexCount * sizeof(uint32_t), mergedIndexCapacity_);
}

// Draws the batches in the frame's order. Opaque ones have to come before transparent ones: once
// blending is switched on and depth writes off, they stay that way until the loop ends.
void GlRenderBackend::DrawMeshes(const RenderFrame& frame) {
  mergedBatches_ = 0;
  if (frame.batches.empty()) return;
  Enable(GL_DEPTH_TEST);
  DepthFunc(GL_LEQUAL);
  Enable(GL_CULL_FACE);
  CullFace(GL_BACK);
  FrontFace(GL_CW);
  Disable(GL_BLEND);
  DepthMask(GL_TRUE);

  // Uniform values belong to a program, so both get the frame's camera and light before the loop
  // starts switching between them.
  for (const Program* p : {&meshProgram_, &mergedProgram_}) {
    UseProgram(p->id);
    UniformMatrix4fv(p->viewProjection, 1, GL_FALSE, frame.viewProjection.m);
    Uniform3f(p->lightDir, frame.lightDirection.x, frame.lightDirection.y, frame.lightDirection.z);
    Uniform3f(p->lightColor, frame.lightColor.r, frame.lightColor.g, frame.lightColor.b);
    Uniform3f(p->ambient, frame.ambientColor.r, frame.ambientColor.g, frame.ambientColor.b);
  }
  Upload(instanceBuffer_, GL_ARRAY_BUFFER, frame.instances.data(),
         frame.instances.size() * sizeof(MeshInstance), instanceCapacity_);
  ExpandMerged(frame);

  // Mirrors of the GL state, so that the loop only makes a call when something changes. They start
  // out matching what was set above and in `Submit`.
  bool blending = false, adding = false;
  const Program* current = nullptr;
  size_t mergedBase = 0, mergedFirstIndex = 0;  // the batch's start in the merged buffers
  for (const MeshBatch& b : frame.batches) {
    if (b.transparent && !blending) {
      Enable(GL_BLEND);
      DepthMask(GL_FALSE);
      blending = true;
    }
    // Additive blending adds the colour to what is there instead of covering it. It applies only
    // to transparent batches that have a material, and the next batch without it switches back.
    if (const bool add = b.transparent && b.material && b.material->additive; add != adding) {
      BlendFunc(GL_SRC_ALPHA, add ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
      adding = add;
    }
    const bool merged = Merges(b);
    const Program* program = merged ? &mergedProgram_ : &meshProgram_;
    if (program != current) {
      UseProgram(program->id);
      current = program;
    }
    // Set for each batch, since the program keeps the value from the last one; a batch without a
    // material is lit.
    Uniform1f(program->unlit, b.material && b.material->unlit ? 1.0f : 0.0f);
    if (merged) {
      BindVertexArray(mergedVao_);
      BindBuffer(GL_ARRAY_BUFFER, mergedBuffer_);
      const size_t base = mergedBase * sizeof(MergedVertex);
      // The pointers are moved to the batch's first vertex, so its indices count from 0 within the
      // batch, which is how `ExpandMerged` gets them.
      VertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(MergedVertex),
                          BufferOffset(base + offsetof(MergedVertex, position)));
      VertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, sizeof(MergedVertex),
                          BufferOffset(base + offsetof(MergedVertex, normal)));
      VertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, sizeof(MergedVertex),
                          BufferOffset(base + offsetof(MergedVertex, color)));
      // `mergedBatches_` counts the merged batches drawn so far, so it doubles as the index into
      // the counts, which were pushed in the same order.
      const uint32_t count = mergedIndexCounts_[mergedBatches_];
      // The count is 0 when none of the batch's triangles face the camera. The sums below still
      // have to advance, or later batches would read the wrong slice.
      if (count > 0)
        DrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                     BufferOffset(mergedFirstIndex * sizeof(uint32_t)));
      mergedBase += b.mesh->vertices.size() * b.instanceCount;
      mergedFirstIndex += count;
      ++mergedBatches_;
    } else {
      const GpuMesh& m = MeshFor(*b.mesh);
      BindVertexArray(m.vao);
      BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
      // OpenGL ES 3.0 has no draw call that takes a first instance, so the slice is chosen by
      // moving the attribute pointers instead. The stride stays one whole `MeshInstance`, and row
      // `r` lies `r * 16` bytes into `model`.
      const size_t base = b.firstInstance * sizeof(MeshInstance);
      for (GLuint r = 0; r < 3; ++r)
        VertexAttribPointer(
            kRow0 + r, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
            BufferOffset(base + offsetof(MeshInstance, model) + r * 4 * sizeof(float)));
      VertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                          BufferOffset(base + offsetof(MeshInstance, color)));
      DrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(b.instanceCount));
    }
    ++drawCalls_;
    // Hands over the batch without waiting for it to finish.
    if (flushBetweenBatches_) Flush();
  }
  // Particles, lines and widgets rely on the ordinary blend function, and particles and lines do
  // not switch culling off themselves.
  if (adding) BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  Disable(GL_CULL_FACE);
  DepthMask(GL_TRUE);
}

// Draws all the particles in one call, after the meshes, so that solid ones hide what is behind
// them. Each particle is a quad of four consecutive vertices.
void GlRenderBackend::DrawParticles(const RenderFrame& frame) {
  const size_t quads = frame.ParticleQuadCount();
  if (quads == 0) return;
  // Bound before the index buffer is touched, because that binding is stored in the vertex array.
  BindVertexArray(particleVao_);
  if (quads > quadIndexQuads_) {
    // The quads' index pattern only ever grows, so it is rebuilt rarely.
    quadIndexQuads_ = quads + quads / 2;
    quadIndices_.resize(quadIndexQuads_ * 6);
    for (uint32_t q = 0; q < quadIndexQuads_; ++q) {
      const uint32_t b = q * 4;
      // Two triangles sharing the diagonal from the first to the third corner: quad 1 gets 4, 5, 6
      // and 4, 6, 7. The corners therefore have to come in order around the quad.
      const uint32_t idx[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
      std::memcpy(&quadIndices_[q * 6], idx, sizeof idx);
    }
    BindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndexBuffer_);
    BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadIndices_.size() * 4),
               quadIndices_.data(), GL_STATIC_DRAW);
  }
  Upload(particleBuffer_, GL_ARRAY_BUFFER, frame.particleVertices.data(),
         frame.particleVertices.size() * sizeof(ParticleVertex), particleCapacity_);
  Enable(GL_DEPTH_TEST);
  // Particles test against depth but do not write it; otherwise the transparent rim of one would
  // cut out others drawn later behind it.
  DepthMask(GL_FALSE);
  Enable(GL_BLEND);
  UseProgram(particleProgram_.id);
  UniformMatrix4fv(particleProgram_.viewProjection, 1, GL_FALSE, frame.viewProjection.m);
  DrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
  ++drawCalls_;
  // Put back so that depth writes are on again for whatever draws next.
  DepthMask(GL_TRUE);
}

// `frame.lines` holds end points, not segments: each two consecutive vertices make one line, so 10
// entries draw 5 lines.
void GlRenderBackend::DrawLines(const RenderFrame& frame) {
  if (frame.lines.empty()) return;
  BindVertexArray(lineVao_);
  Upload(lineBuffer_, GL_ARRAY_BUFFER, frame.lines.data(), frame.lines.size() * sizeof(LineVertex),
         lineCapacity_);
  Disable(GL_DEPTH_TEST);  // outlines show through what hides them
  Enable(GL_BLEND);
  UseProgram(lineProgram_.id);
  UniformMatrix4fv(lineProgram_.viewProjection, 1, GL_FALSE, frame.viewProjection.m);
  DrawArrays(GL_LINES, 0, static_cast<GLsizei>(frame.lines.size()));
  ++drawCalls_;
}

// Draws the commands in order, each a range of the shared index buffer with its own texture. Later
// ones cover earlier ones, as there is no depth test.
void GlRenderBackend::DrawWidgets(const RenderFrame& frame) {
  if (frame.uiCommands.empty()) return;
  BindVertexArray(uiVao_);
  Upload(uiBuffer_, GL_ARRAY_BUFFER, frame.uiVertices.data(),
         frame.uiVertices.size() * sizeof(UiVertex), uiCapacity_);
  Upload(uiIndexBuffer_, GL_ELEMENT_ARRAY_BUFFER, frame.uiIndices.data(),
         frame.uiIndices.size() * sizeof(uint32_t), uiIndexCapacity_);
  Disable(GL_DEPTH_TEST);
  Disable(GL_CULL_FACE);
  Enable(GL_BLEND);
  UseProgram(uiProgram_.id);
  Uniform2f(uiProgram_.screen, static_cast<float>(frame.width), static_cast<float>(frame.height));
  Uniform1i(uiProgram_.texture, 0);
  ActiveTexture(GL_TEXTURE0);
  for (const UiCommand& c : frame.uiCommands) {
    // Nothing to draw, or no texture to sample; such a command is passed over and not counted as a
    // draw.
    if (c.indexCount == 0 || !c.texture) continue;
    BindTexture(GL_TEXTURE_2D, TextureFor(*c.texture));
    Uniform1i(uiProgram_.mode, c.texture->channels == 1 ? 0 : 1);
    // The offset is in bytes: a command starting at index 30 begins at byte 120.
    DrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                 BufferOffset(c.firstIndex * sizeof(uint32_t)));
    ++drawCalls_;
  }
}

// Has to follow `Submit` with no other framebuffer bound in between, as it reads whichever one is
// bound, at the size of the last frame. Before any frame the size is 0 by 0 and `rgba` comes back
// empty.
void GlRenderBackend::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  width = lastWidth_;
  height = lastHeight_;
  rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  std::vector<uint8_t> rows(rgba.size());
  // The `gl::` is needed because the member function of the same name hides the pointer.
  gl::ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  // GL rows come bottom-up; images run from the top.
  const size_t stride = static_cast<size_t>(width) * 4;
  // With a height of 3, image row 0 is taken from GL row 2, row 1 from row 1 and row 2 from row 0.
  for (int y = 0; y < height; ++y)
    std::memcpy(&rgba[static_cast<size_t>(y) * stride],
                &rows[static_cast<size_t>(height - 1 - y) * stride], stride);
  // Blending also changes the stored alpha: a colour of alpha 0.5 over an opaque pixel leaves 0.5
  // * 0.5 + 1 * 0.5 = 0.75, which would make the saved image see-through there.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
}

// Blocks the calling thread. Without `gl::` this would call itself forever.
void GlRenderBackend::Finish() {
  gl::Finish();
}

}  // namespace sw
