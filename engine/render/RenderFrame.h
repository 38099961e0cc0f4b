#pragma once

// One frame as the renderer hands it to a backend: everything already culled,
// batched, sorted and expanded on the CPU, so a backend only uploads and
// draws, in this order:
//   1. opaque mesh batches (depth test and write, back faces culled)
//   2. transparent mesh batches, back to front (blended, no depth write)
//   3. particle quads, back to front (blended, no depth write)
//   4. debug lines (depth tested)
//   5. widget triangles in drawing order, one command per texture run
// `DrawCalls()` is what any backend issues for it, so the count is the same
// with or without a GPU.

#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec3.h"

namespace sw {

struct Material;
struct Mesh;
struct Texture;

/// Per-instance data, laid out as the instanced vertex attributes read it.
struct MeshInstance {
  float model[12];  // rows 0 to 2 of the affine local-to-world matrix; the
                    // shader derives the normals' matrix from them
  float color[4];   // the renderer's tint times the material's colour
};

struct MeshBatch {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  uint32_t firstInstance = 0, instanceCount = 0;
  bool transparent = false;
};

struct ParticleVertex {
  Vec3 position;  // world space
  float u, v;     // 0 to 1 across the quad, for the round falloff
  Color color;
};

struct LineVertex {
  Vec3 position;  // world space
  Color color;
};

struct UiVertex {
  float x, y;  // pixels from the lower-left corner
  float u, v;  // texture coordinates, v = 0 at the texture's top
  Color color;
};

struct UiCommand {
  const Texture* texture = nullptr;
  uint32_t firstIndex = 0, indexCount = 0;
};

struct RenderFrame {
  int width = 0, height = 0;  // pixels
  Color clearColor;
  bool hasCamera = false;
  Mat4 viewProjection;
  Vec3 cameraPosition;
  Vec3 lightDirection{0, -1, 0};  // the way the light travels, unit length
  Color lightColor, ambientColor;

  std::vector<MeshInstance> instances;
  std::vector<MeshBatch> batches;                // opaque first, then transparent
  std::vector<ParticleVertex> particleVertices;  // four per quad
  std::vector<LineVertex> lines;                 // two per line
  std::vector<UiVertex> uiVertices;
  std::vector<uint32_t> uiIndices;
  std::vector<UiCommand> uiCommands;

  size_t ParticleQuadCount() const { return particleVertices.size() / 4; }
  int DrawCalls() const {
    return static_cast<int>(batches.size() + uiCommands.size()) +
           (particleVertices.empty() ? 0 : 1) + (lines.empty() ? 0 : 1);
  }
  /// Empties every list, keeping their capacity.
  void Clear() {
    instances.clear();
    batches.clear();
    particleVertices.clear();
    lines.clear();
    uiVertices.clear();
    uiIndices.clear();
    uiCommands.clear();
  }
};

}  // namespace sw
