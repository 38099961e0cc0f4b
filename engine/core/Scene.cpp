/*
 * Frees and searches a scene's root entities.
 */
#include "engine/core/Scene.h"

#include "engine/core/Entity.h"

namespace sw {

// Defined here because deleting the roots needs the complete Entity type.
Scene::~Scene() = default;

Entity* Scene::FindRoot(std::string_view name) const {
  for (const auto& root : roots_)
    if (root->Name() == name) return root.get();
  return nullptr;
}

}  // namespace sw
