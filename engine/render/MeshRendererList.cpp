/*
 * Keeps the world's renderers in an unordered array, created on first use; each renderer stores
 * its own slot, so removal needs no search.
 */
#include "engine/render/MeshRendererList.h"

#include <memory>

#include "engine/core/Services.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"

namespace sw {

MeshRendererList& MeshRendererList::Of(World& world) {
  Services& services = world.GetServices();
  if (auto* list = services.Find<MeshRendererList>()) return *list;
  auto list = std::make_shared<MeshRendererList>();
  services.Set(list);
  return *list;
}

void MeshRendererList::Add(MeshRenderer& r) {
  r.listIndex_ = items_.size();
  items_.push_back(&r);
}

void MeshRendererList::Remove(MeshRenderer& r) {
  const size_t i = r.listIndex_;
  // Ignores a renderer that is not in the list, such as one already removed.
  if (i >= items_.size() || items_[i] != &r) return;
  items_[i] = items_.back();
  items_[i]->listIndex_ = i;
  items_.pop_back();
}

}  // namespace sw
