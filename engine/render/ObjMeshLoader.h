#pragma once

// Meshes from Wavefront OBJ text: `v` (with an optional r g b colour after the
// position, 0 to 1), `vn` and `f` lines (v, v/t, v//n and
// v/t/n corners, negative indices counting back, polygons split into fans);
// other statements (o, g, s, vt, usemtl, mtllib) are skipped. OBJ files are
// right-handed with counter-clockwise fronts; the loader mirrors X and turns
// each triangle so the mesh faces outwards in the engine's left-handed space.
// Faces without normals get their flat face normal.

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/render/Mesh.h"

namespace sw {

struct ObjMeshLoader {
  /// Parses `text`; throws `EngineError` naming `name` and the line for a
  /// malformed number, an index out of range, a face of fewer than three
  /// corners, or a file with no faces.
  static Mesh Parse(std::string_view text, std::string name);
  /// Reads and parses a file; throws `EngineError` when it cannot be read.
  static Mesh Load(const std::filesystem::path& path);
};

}  // namespace sw
