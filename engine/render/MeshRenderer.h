#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace sw {

/// Draws a mesh at its entity's pose, lit by the scene's directional light.
/// Active renderers register with the world, so a frame visits them without
/// walking the scene.
class MeshRenderer : public Component {
 public:
  /// A built-in shape ("Box", "Sphere", "Cylinder", "Cone", "Capsule", "Plane")
  /// or an OBJ file under assets/ ("meshes/ship.obj"). Looked up when it changes.
  std::string meshName = "Box";
  /// Tint, multiplied by the material's colour; alpha below 1 draws transparent.
  Color color = Color::White();
  /// Null: the default lit white material.
  std::shared_ptr<Material> material;

  /// Draws `mesh` in place of `meshName` until `meshName` changes.
  void SetMesh(MeshPtr mesh);
  /// The mesh to draw, looked up by name on first use and after a rename;
  /// null when the name cannot be resolved (the failure is logged once per name).
  const Mesh* ResolveMesh();
  /// The material drawn with: `material`, or the shared default.
  const Material& EffectiveMaterial() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class MeshRendererList;
  MeshPtr mesh_;
  std::string resolvedName_;
  bool resolved_ = false;
  size_t listIndex_ = 0;  // slot in the world's MeshRendererList while enabled
};

}  // namespace sw
