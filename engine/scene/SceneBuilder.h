#pragma once

// Builds the entity trees of one parsed scene or template file.
//
// Two passes, both resumable so an asynchronous load can spread them over
// frames: the first makes every entity and component (no lifecycle runs:
// they go to a staging scene or become a template) and records each entity's
// path; the second reads the component fields, when every entity a reference
// may name exists. References resolve through a path table built in the first
// pass, so a lookup costs the same however large the file is.

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene/Json.h"
#include "engine/scene/ValueType.h"

namespace sw {

class Component;
class Entity;
class Registry;
class Scene;
class SceneManager;
class World;
struct ComponentInfo;
struct RegisteredOperation;

class SceneBuilder final : public ValueReader {
 public:
  /// One root entity of a file, and whether it survives scene changes.
  struct RootSource {
    const Json* node = nullptr;
    bool survivor = false;
  };

  /// Builds `roots` into `scene`, a staging scene; with `scene` null, builds
  /// the single root as the template `templateName`. `file` names the file in
  /// messages. The JSON must outlive the builder.
  SceneBuilder(SceneManager& manager, std::string file, std::vector<RootSource> roots, Scene* scene,
               std::string templateName = {});
  ~SceneBuilder() override;

  /// Builds up to `budget` entities' worth; true once everything is built.
  /// Throws SceneLoadError; what was built stays owned by the scene or the
  /// template list, for the caller to discard.
  bool Step(size_t budget);
  void Run();

  /// The units of work of `roots`, counted where it suits the caller (a
  /// loader's worker thread: it only reads the JSON); see `SetTotalWork`.
  static size_t CountWork(const std::vector<RootSource>& roots);
  /// Gives the total counted by `CountWork` so that no step counts it again.
  void SetTotalWork(size_t total) {
    totalWork_ = total;
    counted_ = true;
  }
  /// Units of work, for progress: two per entity written in the file, known
  /// once the first steps have counted them.
  size_t TotalWork() const { return totalWork_; }
  size_t DoneWork() const { return doneWork_; }

  /// The built root entities in file order; survivors listed apart as well.
  const std::vector<Entity*>& Roots() const { return roots_; }
  const std::vector<Entity*>& Survivors() const { return survivors_; }

  /// Frees up to `budget` entries of the builder's own tables (paths, queue);
  /// true once they are empty. For spreading the end of a large load.
  bool FreeSlice(size_t budget);

  // ValueReader.
  const Registry& GetRegistry() const override;
  Object* ResolveReference(const Json& value, const ReferenceTarget& target) override;
  std::shared_ptr<void> ResolveDataAsset(const Json& value, const RecordInfo& asset) override;
  void BindEvents(EventList& list, const Json& value) override;
  World* GetWorld() override { return world_; }

 private:
  struct Pending {
    const Json* node;
    Entity* parent;
    std::string parentPath;
    bool survivor;
    size_t index;  // in its parent's "children", or among the file's roots
  };
  struct ComponentEntry {
    Component* component;
    const ComponentInfo* info;
    const Json* json;
  };
  struct Built {
    Entity* entity;
    std::string path;
    std::vector<ComponentEntry> components;
  };

  void BuildEntity(const Pending& p);
  // The steps of BuildEntity, in order.
  void BeginEntity(const Pending& p);
  std::string ReadName(const Pending& p, const Json& node, bool& named);
  const Entity* FindTemplateSource(const Json& node);
  [[nodiscard]] std::string DefaultName(const Pending& p, const Entity* source) const;
  void CheckKeys(const Json& node) const;
  Entity& MakeEntity(const Pending& p, const std::string& name, const std::string& path);
  void ReadState(const Json& node, Entity& e);
  void ClaimComponents(const Json& node, Entity& e, std::vector<ComponentEntry>& entries);
  void QueueChildren(const Json& node, Entity& e, const std::string& path);
  template <class T>
  bool ReadKey(const Json& node, const char* key, T& value);
  void FillEntity(const Built& b);
  void CloneTemplate(const Entity& source, Entity& copy, const std::string& path);
  void AddPath(const std::string& path, Entity* entity);
  /// The entity with `path`; throws ValueError when several have it.
  Entity* FindPath(const std::string& path);
  /// The `index`-th (from 0, in tree order) of the entities with `path`, however many share it.
  Entity* FindPath(const std::string& path, size_t index);
  uint32_t SiblingIndexOf(const Entity& e);
  Entity* ResolveEntity(const Json& value, bool& isTemplate);
  ActionArgument ReadArgument(const RegisteredOperation& op, const Json* value);
  [[noreturn]] void Fail(const std::string& problem) const;

  SceneManager* manager_;
  World* world_;
  const Registry* registry_;
  std::string file_;
  Scene* scene_;
  std::string templateName_;

  std::vector<Pending> queue_;
  size_t queueNext_ = 0;
  std::vector<Built> built_;
  size_t fillNext_ = 0;
  size_t countNext_ = 0;  // roots whose entities are counted in totalWork_
  bool counted_ = false;
  size_t totalWork_ = 0, doneWork_ = 0;
  std::vector<Entity*> roots_, survivors_;

  // Each path's first entity; the paths that several entities share also list them all, put in
  // tree order (depth first, children in order) when a reference first picks one by index.
  struct SharedPath {
    std::vector<Entity*> entities;
    bool sorted = false;
  };
  std::unordered_map<std::string, Entity*> paths_;
  std::unordered_map<std::string, SharedPath> sharedPaths_;
  // Positions among siblings, found a whole parent's children at a time, so ordering shared
  // paths costs no more than one look at each parent's list.
  std::unordered_map<const Entity*, uint32_t> siblingIndex_;

  // Where we are, for messages.
  std::string entityPath_;
  std::string componentName_;
  std::string fieldName_;
};

/// The registered name closest to `name` by edit distance, or empty when none
/// is close enough to be a likely typo.
std::string ClosestName(std::string_view name, const std::vector<std::string>& candidates);

}  // namespace sw
