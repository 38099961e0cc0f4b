/*
 * Connects a renderer component to its mesh, its material and the world's renderer list.
 * ResolveMesh caches the lookup until `meshName` changes.
 */
#include "engine/render/MeshRenderer.h"

#include <exception>

#include "engine/core/World.h"
#include "engine/render/MeshRendererList.h"
#include "engine/render/RenderAssets.h"

namespace sw {

void MeshRenderer::SetMesh(MeshPtr mesh) {
  mesh_ = std::move(mesh);
  // Recording the current name makes ResolveMesh keep this mesh instead of looking one up.
  resolvedName_ = meshName;
  resolved_ = true;
}

const Mesh* MeshRenderer::ResolveMesh() {
  if (!resolved_ || resolvedName_ != meshName) {
    // Marked before the lookup, so a failing name is not retried on each call.
    resolved_ = true;
    resolvedName_ = meshName;
    mesh_ = nullptr;
    try {
      mesh_ = RenderAssets::Of(GetWorld()).GetMesh(meshName);
    } catch (const std::exception& e) {
      GetWorld().ReportFailure(*this, "ResolveMesh", e.what());
    }
  }
  return mesh_.get();
}

const Material& MeshRenderer::EffectiveMaterial() const {
  static const Material kDefault{"Default", Color::White()};
  return material ? *material : kDefault;
}

void MeshRenderer::OnEnable() {
  MeshRendererList::Of(GetWorld()).Add(*this);
}

void MeshRenderer::OnDisable() {
  MeshRendererList::Of(GetWorld()).Remove(*this);
}

}  // namespace sw
