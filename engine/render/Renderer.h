#pragma once

// Builds each frame on the CPU and hands it to a backend (see RenderFrame.h).
// Meshes: the enabled MeshRenderers are culled against the main camera's
// frustum by their bounding spheres, take the mesh's level of detail for the
// sphere's width on the screen (Mesh::coarser), then are sorted: opaque ones by (mesh,
// material) so each pair becomes one instanced batch, near to far within it;
// transparent ones likewise one batch per pair, far to near within it, the
// batches in the order of their farthest instance. Particles: every live particle of the
// ParticleSystem becomes a camera-facing quad, sorted back to front. Then the debug lines, collider
// outlines when asked, and the widgets with the overlay text. Every list keeps its capacity from
// frame to frame, so a steady scene builds its frames without allocating.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/RenderFrame.h"
#include "engine/render/WidgetRenderer.h"

namespace sw {

class Camera;
class Collider;
class RenderBackend;
class World;

class Renderer {
 public:
  Renderer(World& world, RenderBackend& backend);

  /// Builds the frame for the world as it is now and submits it.
  void Render();
  /// Builds the frame without submitting it (tests, benchmarks).
  void BuildFrame();
  const RenderFrame& Frame() const { return frame_; }

  /// Adds the outlines of enabled colliders to the debug lines.
  bool showColliders = false;
  /// Draws the coarser stand-ins of meshes small on the screen; when false,
  /// every mesh at its full detail.
  bool levelsOfDetail = true;
  /// Lines of text drawn at the left edge over everything, below the top band
  /// where the score sits ("" for none).
  void SetOverlayText(std::string_view text) { overlayText_.assign(text); }

 private:
  struct SortEntry {
    float depth;  // distance along the view axis; transparent entries sort on it
    uint32_t meshId, materialId;
    uint32_t pending;  // index into pending_
    bool transparent;
  };
  struct Pending {
    const Mesh* mesh;
    const Material* material;
    MeshInstance instance;
  };
  struct TransparentGroup {
    float farDepth;       // depth of the run's first, farthest instance
    uint32_t begin, end;  // range in sorted_
  };
  struct ParticleRef {
    float depth;
    uint32_t effect, particle;
  };

  void BuildMeshes(const Camera& camera, float focalPixels);
  void BuildParticles(const Camera& camera);
  void BuildLines();
  void AddColliderOutlines();

  World* world_;
  RenderBackend* backend_;
  RenderFrame frame_;
  WidgetRenderer widgets_;
  std::string overlayText_;
  std::vector<Pending> pending_;
  std::vector<SortEntry> sorted_;
  std::vector<TransparentGroup> groups_;
  std::vector<ParticleRef> particles_;
  std::vector<Collider*> colliders_;
};

}  // namespace sw
