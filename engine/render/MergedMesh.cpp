/*
 * Flattens a batch of mesh instances into plain world-space geometry on the CPU. ExpandInstances
 * writes one block of vertices per instance, and FrontFacingIndices then reads those blocks to
 * build the index list, so it needs the same mesh and a count no larger than was expanded. Both
 * write into buffers the caller has sized.
 */
#include "engine/render/MergedMesh.h"

#include <cstring>

#include "engine/render/Mesh.h"
#include "engine/render/RenderFrame.h"

namespace sw {

void ExpandInstances(const Mesh& mesh, const MeshInstance* instances, size_t count,
                     MergedVertex* out) {
  const MeshVertex* const vertices = mesh.vertices.data();
  const size_t n = mesh.vertices.size();
  for (size_t i = 0; i < count; ++i) {
    // Local copies: the stores below could alias the instance data otherwise,
    // and the compiler would reload it for every vertex.
    float m[12], color[4];
    // Three rows of four floats, with the translation in m[3], m[7] and m[11].
    std::memcpy(m, instances[i].model, sizeof m);
    std::memcpy(color, instances[i].color, sizeof color);
    // Rows of the cofactor matrix: the inverse transpose of the 3x3 part
    // times its determinant. The determinant's sign is folded in here so the
    // per-vertex loop is plain multiply-adds.
    float c[9] = {
        m[5] * m[10] - m[6] * m[9], m[6] * m[8] - m[4] * m[10], m[4] * m[9] - m[5] * m[8],
        m[9] * m[2] - m[10] * m[1], m[10] * m[0] - m[8] * m[2], m[8] * m[1] - m[9] * m[0],
        m[1] * m[6] - m[2] * m[5],  m[2] * m[4] - m[0] * m[6],  m[0] * m[5] - m[1] * m[4]};
    // The first row times its cofactors is the determinant. A mirror in X has determinant -1 and
    // cofactors (1, -1, -1) on the diagonal; flipping gives (-1, 1, 1), so an upward normal stays
    // upward.
    if (m[0] * c[0] + m[1] * c[1] + m[2] * c[2] < 0)
      for (float& v : c) v = -v;
    MergedVertex* o = out + i * n;
    for (size_t v = 0; v < n; ++v) {
      const Vec3 p = vertices[v].position, q = vertices[v].normal;
      o[v].position[0] = m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3];
      o[v].position[1] = m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7];
      o[v].position[2] = m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11];
      // No translation, and the length is left as it falls: a uniform scale of 2 makes a unit
      // normal 4 long.
      o[v].normal[0] = c[0] * q.x + c[1] * q.y + c[2] * q.z;
      o[v].normal[1] = c[3] * q.x + c[4] * q.y + c[5] * q.z;
      o[v].normal[2] = c[6] * q.x + c[7] * q.y + c[8] * q.z;
      const Color& vc = vertices[v].color;
      o[v].color[0] = color[0] * vc.r;
      o[v].color[1] = color[1] * vc.g;
      o[v].color[2] = color[2] * vc.b;
      o[v].color[3] = color[3] * vc.a;
    }
  }
}

size_t FrontFacingIndices(const Mesh& mesh, const MergedVertex* vertices, size_t count, Vec3 eye,
                          uint32_t* out) {
  const uint32_t* const indices = mesh.indices.data();
  const size_t n = mesh.indices.size();
  const auto stride = static_cast<uint32_t>(mesh.vertices.size());
  size_t written = 0;
  for (size_t k = 0; k < count; ++k) {
    // With 24 vertices per mesh, copy 2 starts at 48 and its index 5 becomes 53. The total must
    // fit in 32 bits.
    const uint32_t base = static_cast<uint32_t>(k) * stride;
    const MergedVertex* copy = vertices + base;
    for (size_t t = 0; t + 2 < n; t += 3) {
      const float* a = copy[indices[t]].position;
      const float* b = copy[indices[t + 1]].position;
      const float* c = copy[indices[t + 2]].position;
      const Vec3 ab{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
      const Vec3 ac{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
      const Vec3 toEye{eye.x - a[0], eye.y - a[1], eye.z - a[2]};
      // Zero is dropped as well: the triangle is edge-on to the eye or has no area.
      if (Dot(Cross(ab, ac), toEye) <= 0) continue;
      out[written] = base + indices[t];
      out[written + 1] = base + indices[t + 1];
      out[written + 2] = base + indices[t + 2];
      written += 3;
    }
  }
  return written;
}

}  // namespace sw
