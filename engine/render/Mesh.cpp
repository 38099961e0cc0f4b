/*
 * Completes a mesh once its data is filled in, and picks the level of detail to draw by following
 * the `coarser` chain.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <atomic>

namespace sw {

void Mesh::Finish() {
  // Atomic, so meshes finished on different threads get different ids.
  static std::atomic<uint32_t> nextId{1};
  id = nextId++;
  if (vertices.empty()) {
    boundsCenter = {};
    boundsRadius = 0;
    return;
  }
  Vec3 lo = vertices[0].position, hi = lo;
  for (const MeshVertex& v : vertices) {
    lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
    hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
  }
  // The sphere is centred on the bounding box, and its radius reaches the farthest vertex.
  boundsCenter = (lo + hi) * 0.5f;
  float r2 = 0;
  for (const MeshVertex& v : vertices) r2 = std::max(r2, (v.position - boundsCenter).SqrLength());
  boundsRadius = std::sqrt(r2);
}

const Mesh& Mesh::ForPixels(float pixelsAcross) const {
  const Mesh* m = this;
  while (m->coarser && pixelsAcross < m->coarserBelowPixels) m = m->coarser.get();
  return *m;
}

}  // namespace sw
