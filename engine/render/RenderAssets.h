#pragma once

// Meshes, textures and the font, loaded once by name from the assets folder
// and shared. Built-in shape names resolve without a file. Loading happens on
// first use, never again for the same name, so steady frames do not load or
// allocate here.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/FontAtlas.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace sw {

class World;

class RenderAssets {
 public:
  static constexpr const char* kDefaultFont = "fonts/DejaVuSans.ttf";

  /// The world's assets, rooted at the build's assets folder, made on first use.
  static RenderAssets& Of(World& world);
  explicit RenderAssets(std::filesystem::path root);

  const std::filesystem::path& Root() const { return root_; }

  /// A built-in shape by name, or an OBJ file relative to the root. Throws
  /// `EngineError` for a file that is missing or malformed.
  MeshPtr GetMesh(std::string_view name);
  /// Whether `name` is a built-in shape, a mesh added in code or an existing file under the
  /// root: what scene files are checked against as they load, before anything is drawn.
  bool HasMesh(std::string_view name) const;
  /// Registers a mesh made in code under `name`, replacing any other.
  void AddMesh(std::string name, MeshPtr mesh);
  /// An image file relative to the root; throws `EngineError` when unreadable.
  std::shared_ptr<const Texture> GetTexture(std::string_view name);
  /// The widget font; throws `EngineError` when its file is unreadable.
  FontAtlas& Font();

 private:
  std::filesystem::path root_;
  std::map<std::string, MeshPtr, std::less<>> meshes_;
  std::map<std::string, std::shared_ptr<const Texture>, std::less<>> textures_;
  std::unique_ptr<FontAtlas> font_;
};

}  // namespace sw
