/*
 * Resolves names through per-instance caches: a lookup tries its map, otherwise builds or loads
 * the asset, stores it and hands out a shared pointer. Built-in shapes are tried before the disk,
 * so their names win over files called the same. A load that throws stores nothing, so the next
 * request tries the file again.
 */
#include "engine/render/RenderAssets.h"

#include "engine/core/Services.h"
#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "engine/render/ImageFile.h"
#include "engine/render/ObjMeshLoader.h"
#include "engine/render/PrimitiveMeshes.h"

namespace sw {

RenderAssets& RenderAssets::Of(World& world) {
  Services& services = world.GetServices();
  if (auto* assets = services.Find<RenderAssets>()) return *assets;
  auto assets = std::make_shared<RenderAssets>(STARWARD_ASSETS_DIR);
  services.Set(assets);
  return *assets;
}

RenderAssets::RenderAssets(std::filesystem::path root) : root_(std::move(root)) {}

MeshPtr RenderAssets::GetMesh(std::string_view name) {
  if (auto it = meshes_.find(name); it != meshes_.end()) return it->second;
  Mesh mesh;
  if (!PrimitiveMeshes::Build(name, mesh)) mesh = ObjMeshLoader::Load(root_ / name);
  auto shared = std::make_shared<const Mesh>(std::move(mesh));
  meshes_.emplace(std::string(name), shared);
  return shared;
}

bool RenderAssets::HasMesh(std::string_view name) const {
  // Joined to the root, an empty name would give the folder itself rather than a file in it.
  if (name.empty()) return false;
  if (meshes_.find(name) != meshes_.end() || PrimitiveMeshes::Has(name)) return true;
  return FileExists(root_ / name);
}

void RenderAssets::AddMesh(std::string name, MeshPtr mesh) {
  // Only the map entry changes; holders of the earlier MeshPtr keep that mesh alive.
  meshes_[std::move(name)] = std::move(mesh);
}

std::shared_ptr<const Texture> RenderAssets::GetTexture(std::string_view name) {
  if (auto it = textures_.find(name); it != textures_.end()) return it->second;
  auto shared = std::make_shared<const Texture>(ImageFile::Load(root_ / name));
  textures_.emplace(std::string(name), shared);
  return shared;
}

FontAtlas& RenderAssets::Font() {
  if (!font_) font_ = FontAtlas::Load(root_ / kDefaultFont);
  return *font_;
}

}  // namespace sw
