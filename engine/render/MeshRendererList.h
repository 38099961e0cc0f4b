#pragma once

#include <span>
#include <vector>

namespace sw {

class MeshRenderer;
class World;

/// The world's enabled mesh renderers, kept as they enable and disable so a
/// frame reads them in one pass. Removal swaps the last into the gap.
class MeshRendererList {
 public:
  static MeshRendererList& Of(World& world);

  void Add(MeshRenderer& r);
  void Remove(MeshRenderer& r);
  std::span<MeshRenderer* const> Items() const { return items_; }

 private:
  std::vector<MeshRenderer*> items_;
};

}  // namespace sw
