#pragma once

// Draws a RenderFrame with OpenGL ES 3.0 (or OpenGL 3.3 core): one shader per
// kind of geometry, all written in GLSL ES 3.00; on a core context the first
// line becomes "#version 330 core". Each mesh gets its vertex and index
// buffers and a vertex array on first use. Batches are drawn instanced: the
// frame's instance data goes up in one buffer, and each batch points the
// instanced attributes at its slice. With merging on, a batch of a small mesh
// is drawn merged instead (MergedMesh.h): its copies are transformed on the
// CPU into one streaming vertex buffer shared by the frame's merged batches,
// their triangles facing the camera go into one streaming index buffer, and
// the batch is one plain draw of its slice. Either way a batch is one draw and
// its instances are drawn in the frame's order. Textures upload on first use
// and again when their version changes. Triangles facing the camera run
// clockwise on the screen (see Mesh.h), so clockwise is the front face.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/platform/gl/GlApi.h"
#include "engine/render/RenderBackend.h"

namespace sw {

struct Mesh;
struct MeshBatch;
struct MergedVertex;
struct Texture;

class GlRenderBackend : public RenderBackend {
 public:
  /// Needs a current context with the entry points loaded (`gl::Load`);
  /// `coreProfile` picks the shader header. Throws `EngineError` when a shader
  /// does not compile or link.
  explicit GlRenderBackend(bool coreProfile);
  ~GlRenderBackend() override;
  GlRenderBackend(const GlRenderBackend&) = delete;
  GlRenderBackend& operator=(const GlRenderBackend&) = delete;

  /// Draws into an off-screen target of the frame's size instead of the window
  /// (screenshots work whether or not the window is visible).
  void SetOffscreen(bool offscreen) { offscreen_ = offscreen; }
  void Submit(const RenderFrame& frame) override;
  /// The last frame's pixels, RGBA with rows from the top, alpha forced opaque.
  void ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);
  /// Batches of meshes with at most this many vertices are drawn merged;
  /// 0 (the default) draws every batch instanced. Under Mesa's llvmpipe the
  /// merged draws measured no faster than the instanced ones (see
  /// docs/rendering.md), so they are chosen, not assumed.
  void SetMergedVertexLimit(uint32_t vertices) { mergedVertexLimit_ = vertices; }
  /// The limit for "small" meshes when merging is on: every primitive fits.
  static constexpr uint32_t kSmallMeshVertices = 128;
  /// Hands the work queued so far to the GPU (glFlush) after each mesh batch.
  /// Mesa's llvmpipe sets up every triangle on the calling thread and shades
  /// only once the work is handed over, so this lets its raster threads shade
  /// the first batches while the rest are set up. Off by default: a tiling GPU
  /// would pay for each flush.
  void SetFlushBetweenBatches(bool flush) { flushBetweenBatches_ = flush; }
  bool FlushesBetweenBatches() const { return flushBetweenBatches_; }
  /// Whether `renderer` (the GL_RENDERER text) names a software rasteriser of
  /// Mesa's that works as described above.
  static bool SetsUpOnCallingThread(std::string_view renderer);
  /// Draw calls made for the last frame.
  int LastDrawCalls() const { return drawCalls_; }
  /// Mesh batches of the last frame drawn merged (the rest were instanced).
  int LastMergedBatches() const { return mergedBatches_; }
  /// Waits until the GPU has finished the submitted work (for timing).
  void Finish();

 private:
  struct GpuMesh {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei indexCount = 0;
  };
  struct GpuTexture {
    GLuint id = 0;
    uint32_t version = 0;
  };
  struct Program {
    GLuint id = 0;
    GLint viewProjection = -1, lightDir = -1, lightColor = -1, ambient = -1, unlit = -1;
    GLint screen = -1, texture = -1, mode = -1;
  };

  Program Build(const char* vertex, const char* fragment);
  GpuMesh& MeshFor(const Mesh& mesh);
  GLuint TextureFor(const Texture& texture);
  void EnsureTarget(int width, int height);
  void Upload(GLuint buffer, GLenum target, const void* data, size_t bytes, size_t& capacity);
  bool Merges(const MeshBatch& batch) const;
  void ExpandMerged(const RenderFrame& frame);
  void DrawMeshes(const RenderFrame& frame);
  void DrawParticles(const RenderFrame& frame);
  void DrawLines(const RenderFrame& frame);
  void DrawWidgets(const RenderFrame& frame);

  bool core_;
  bool offscreen_ = false;
  bool flushBetweenBatches_ = false;
  int drawCalls_ = 0, mergedBatches_ = 0;
  uint32_t mergedVertexLimit_ = 0;
  int lastWidth_ = 0, lastHeight_ = 0;
  Program meshProgram_, mergedProgram_, particleProgram_, lineProgram_, uiProgram_;
  GLuint mergedVao_ = 0, mergedBuffer_ = 0, mergedIndexBuffer_ = 0;
  size_t mergedCapacity_ = 0, mergedIndexCapacity_ = 0;  // bytes of the two buffers
  // The frame's merged vertices and indices before upload, and each merged
  // batch's index count; grown geometrically, never shrunk.
  std::unique_ptr<MergedVertex[]> mergedVertices_;
  size_t mergedVertexCapacity_ = 0;
  std::vector<uint32_t> mergedIndices_, mergedIndexCounts_;
  GLuint instanceBuffer_ = 0, particleVao_ = 0, particleBuffer_ = 0, quadIndexBuffer_ = 0;
  GLuint lineVao_ = 0, lineBuffer_ = 0, uiVao_ = 0, uiBuffer_ = 0, uiIndexBuffer_ = 0;
  size_t instanceCapacity_ = 0, particleCapacity_ = 0, lineCapacity_ = 0;
  size_t uiCapacity_ = 0, uiIndexCapacity_ = 0, quadIndexQuads_ = 0;
  GLuint fbo_ = 0, colorRb_ = 0, depthRb_ = 0;
  int fboWidth_ = 0, fboHeight_ = 0;
  std::unordered_map<uint32_t, GpuMesh> meshes_;
  std::unordered_map<uint32_t, GpuTexture> textures_;
  std::vector<uint32_t> quadIndices_;
};

}  // namespace sw
