#pragma once

#include <memory>
#include <string>
#include <vector>

namespace sw {

class Entity;
class World;

/// A loaded scene: a name and its root entities, in order.
class Scene {
 public:
  Scene(World& world, std::string name) : world_(&world), name_(std::move(name)) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return name_; }
  World& GetWorld() const { return *world_; }
  size_t RootCount() const { return roots_.size(); }
  Entity* Root(size_t i) const { return roots_[i].get(); }
  /// The root entity with this name, or null.
  Entity* FindRoot(std::string_view name) const;

 private:
  friend class World;
  friend class Entity;
  World* world_;
  std::string name_;
  std::vector<std::unique_ptr<Entity>> roots_;
};

}  // namespace sw
