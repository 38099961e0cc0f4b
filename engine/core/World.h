#pragma once

// The world: loaded scenes, templates, the frame loop and the platform
// services. One call of `Tick` advances one frame:
//   1. clamp the real frame time; scaled = real * timeScale (0 while paused);
//      game time advances;
//      pre-frame hooks run (input sources, then the widget system)
//   2. physics steps of `fixedDeltaTime` from an accumulator of scaled time,
//      each: pending starts, physics-step handlers, simulation, trigger events
//   3. pending starts
//   4. frame handlers
//   5. due timed routines
//   6. late-frame handlers
//   7. destruction of entities whose end was requested for this frame
//   8. once the frame is counted, the actions left for after it (AfterFrame)
// Lists of handlers are visited by index over the length they had when the
// pass began: a component enabled during a pass gets its first call in the
// next pass. Everything runs on the calling (main) thread.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace sw {

class PhysicsWorld;
class Services;

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  /// The world most recently made (or made current); for the few lookups that
  /// have no entity to start from, such as a singleton made on first use.
  static World& Current();
  void MakeCurrent();

  // Services.
  Log& GetLog() { return log_; }
  InputState& Input() { return input_; }
  const InputState& Input() const { return input_; }
  PhysicsWorld& Physics() { return *physics_; }
  TimeState& Time() { return time_; }
  const TimeState& Time() const { return time_; }
  RoutineScheduler& Routines() { return routines_; }
  /// Optional platform services (clock, audio, particles, ads, files...).
  Services& GetServices() { return *services_; }

  // Frame loop.
  void Tick(float realDeltaTime);
  /// Adds a platform callback run at the start of every frame, once its time
  /// has advanced and before any physics step or handler: input sources write
  /// the input state there and the widget system hit-tests it. Lower `order`
  /// runs first, equal orders in the order added; a hook added while hooks run
  /// joins from the next frame. An escaping error is logged and the frame goes on.
  void AddPreFrameHook(int order, std::function<void()> hook);
  /// Whether the pre-frame hooks are running (no handler runs meanwhile).
  bool InPreFrameHooks() const { return runningPreFrameHooks_; }
  /// A number that changes each time a pre-frame hook is called: what one
  /// hook learned of the world holds while this number stays the same.
  uint64_t PreFrameHookCall() const { return preFrameHookCalls_; }
  /// A frame of game time whose routines and handlers already ran; for tests.
  uint64_t FrameCount() const { return time_.frameCount; }

  // Scenes.
  /// The first loaded scene; the one new entities go to. Throws when none.
  Scene& ActiveScene();
  bool HasActiveScene() const { return !scenes_.empty(); }
  const std::string& ActiveSceneName() const;
  /// Adds an empty scene and makes it the active one when it is the first.
  Scene& CreateScene(std::string name);
  /// Ends every entity of the loaded scenes, except survivors, then installs
  /// `next` (built but not yet realized) as the only loaded scene and realizes
  /// it: creation for all its components, then enable, with `next` active.
  void ReplaceScenes(std::unique_ptr<Scene> next);
  /// The first half of `ReplaceScenes`, for a switch spread over two frames:
  /// ends every entity of the loaded scenes, except survivors, as a switch
  /// does; until the next `ReplaceScenes` no scene is loaded. Call it between
  /// frames and follow it with `ReplaceScenes` before the next frame, so that
  /// no handler runs in a world without a scene.
  void EndLoadedScenes();
  /// Runs `action` once at the end of the next `Tick`, after its destruction
  /// pass, when the frame count already names the following frame: a moment
  /// between frames, as right before the next `Tick`, but counted in the
  /// frame that just ran. An escaping error is logged.
  void AfterFrame(std::function<void()> action);
  /// A scene that no lifecycle sees until passed to `ReplaceScenes`.
  std::unique_ptr<Scene> NewStagingScene(std::string name);
  /// The scene of entities that survive scene changes.
  Scene& PersistentScene() { return *persistent_; }
  /// Marks a root entity (its root, if it has a parent) to survive scene changes.
  void KeepAcrossScenes(Entity& entity);
  size_t LoadedSceneCount() const { return scenes_.size(); }
  Scene& LoadedScene(size_t i) { return *scenes_[i]; }

  // Entities.
  /// A new active entity, at the root of the active scene or under `parent`;
  /// its lifecycle is live at once.
  Entity& CreateEntity(std::string name, Entity* parent = nullptr);
  /// A new entity for a tree under construction: no lifecycle runs until the
  /// tree is realized. `scene` receives it as a root when `parent` is null.
  Entity& BuildEntity(std::string name, Entity* parent, Scene* scene);
  /// Runs creation for every component of these trees, then enable for those
  /// that are active.
  void Realize(std::span<Entity* const> roots);

  /// Templates: entity trees kept inactive outside every scene; no lifecycle runs.
  Entity& BuildTemplate(std::string name);
  Entity* FindTemplate(std::string_view name) const;
  bool IsTemplate(const Entity& e) const;

  /// Copies `original` (the whole tree, registered fields copied, references
  /// into the tree re-pointed to the copy) under `parent`, keeping local pose.
  Entity& Instantiate(const Entity& original, Entity* parent = nullptr);
  /// Copies `original` at a world pose, under `parent` if given.
  Entity& Instantiate(const Entity& original, Vec3 position, Quat rotation,
                      Entity* parent = nullptr);

  /// A copy of a tree built ahead of need, so that placing it later makes no
  /// heap allocation: its entities and components exist, but it belongs to no
  /// scene and no lifecycle moment runs on it until it is placed. Dropping it
  /// unplaced frees it without any handler.
  class PreparedCopy {
   public:
    PreparedCopy();
    PreparedCopy(PreparedCopy&&) noexcept;
    PreparedCopy& operator=(PreparedCopy&&) noexcept;
    ~PreparedCopy();
    /// Whether it still holds a copy (it is used up by placing it).
    explicit operator bool() const { return root_ != nullptr; }

   private:
    friend class World;
    std::unique_ptr<Entity> root_;
    Ref<const Entity> original_;
    CloneMap map_;
    std::vector<std::pair<const Component*, Component*>> copies_;
  };
  /// Builds a copy of `original`'s tree for a later `Instantiate(prepared, ...)`.
  PreparedCopy PrepareCopy(const Entity& original);
  /// The same as `Instantiate(original, position, rotation, parent)`, the
  /// copy taking what `original` holds now (names, flags, pose, fields), but
  /// made from `prepared`, which is used up. When `prepared` was made from
  /// another entity, or `original`'s tree has since gained or lost entities or
  /// components, a fresh copy is made instead.
  Entity& Instantiate(PreparedCopy& prepared, const Entity& original, Vec3 position, Quat rotation,
                      Entity* parent = nullptr);

  /// Ends the entity at the end of this frame, or after `delay` seconds of game time.
  void Destroy(Entity& entity, float delay = 0);
  /// Ends the entity now. Not for use on an entity whose handler is running.
  void DestroyImmediate(Entity& entity);
  void DestroyComponent(Component& component);

  // Lookups over the active entities of the loaded scenes (survivors included).
  template <class T>
  T* FindComponent() {
    T* found = nullptr;
    VisitActive([&](Entity& e) {
      if (!found) found = e.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  void FindComponents(std::vector<T*>& out) {
    VisitActive([&](Entity& e) {
      e.GetComponents(out);
      return true;
    });
  }
  /// The first active entity with this tag in hierarchy order, or null.
  Entity* FindWithTag(std::string_view tag);
  void FindAllWithTag(std::string_view tag, std::vector<Entity*>& out);
  /// An entity by path "Root/Child/Grandchild" in the loaded scenes (active or not).
  Entity* FindByPath(std::string_view path);

  /// Runs `fn` with errors isolated: an escaping exception is written to the
  /// log as one line naming the entity and the component; returns false then.
  template <class F>
  bool Guard(Component& c, const char* moment, F&& fn) {
    try {
      fn();
      return true;
    } catch (const std::exception& e) {
      ReportFailure(c, moment, e.what());
    } catch (...) {
      ReportFailure(c, moment, "unknown error");
    }
    return false;
  }
  void ReportFailure(const Component& c, std::string_view moment, std::string_view what);

  /// Invokes `fn(component)` for every component of the loaded scenes with its
  /// enabled state (inactive included), for tooling and dumps.
  void VisitAllEntities(const std::function<void(Entity&)>& fn);

 private:
  friend class Entity;
  friend class Component;

  template <class F>
  void VisitActive(F&& fn);

  void EnableComponent(Component& c);
  void DisableComponent(Component& c, bool stopRoutines);
  void CreateComponent(Component& c);
  void QueueStart(Component& c);
  void RunPendingStarts();
  void AddToDispatch(Component& c);
  void RemoveFromDispatch(Component& c);
  void CompactDispatch();
  void RunAfterFrame();
  /// Runs the ending of a tree: disable, routines stopped, OnDestroy.
  void EndLifecycle(Entity& entity);
  /// Takes an entity out of its parent or scene.
  std::unique_ptr<Entity> Detach(Entity& entity);
  /// Keeps an ended tree, every reference to it already missing, for
  /// `FreeRetired` to free later.
  void Retire(std::unique_ptr<Entity> tree);
  void FreeRetired(size_t budget);
  void EndOfFrameDestruction();
  void RunPhysicsStep();
  void RunPreFrameHooks();
  void InsertPreFrameHook(int order, std::function<void()> hook);
  struct Pose {
    Vec3 position;
    Quat rotation;
  };
  Entity& InstantiateWith(const Entity& original, Entity* parent, const Pose* pose);
  Entity& CloneTree(const Entity& original, Entity* parent, Scene* scene, CloneMap& map,
                    std::vector<std::pair<const Component*, Component*>>& copies);
  /// Fills `copy`, made for `original`, with its state, components and children.
  void CloneInto(const Entity& original, Entity& copy, CloneMap& map,
                 std::vector<std::pair<const Component*, Component*>>& copies);
  /// Whether `copy` has `original`'s shape: the same components, by type, on
  /// the same entities (those `map` pairs), in the order `copies` lists them from `at` on.
  static bool SameShape(const Entity& original, const Entity& copy, const CloneMap& map,
                        const std::vector<std::pair<const Component*, Component*>>& copies,
                        size_t& at);
  /// Gives `copy`'s tree `original`'s names, tags, flags and local poses.
  static void CopyEntityState(const Entity& original, Entity& copy);

  Log log_;
  InputState input_;
  TimeState time_;
  RoutineScheduler routines_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<Services> services_;

  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Scene> templates_;

  // Checked references: a component may be destroyed before its start runs.
  std::vector<Ref<Component>> pendingStart_, startBatch_;
  std::vector<Component*> frameList_, physicsList_, lateList_;
  bool dispatchDirty_ = false;
  double physicsAccumulator_ = 0;

  struct PendingDestroy {
    Ref<Entity> entity;
    double at;
  };
  std::vector<PendingDestroy> pendingDestroy_;
  std::vector<Ref<Entity>> destroyBatch_;
  std::vector<std::function<void()>> afterFrame_, afterFrameRunning_;
  // Ended trees of replaced scenes, freed a slice per frame.
  static constexpr size_t kRetiredFreedPerFrame = 250;
  std::vector<std::unique_ptr<Entity>> retired_;
  uint64_t retiredAt_ = UINT64_MAX;  // the frame (or next frame) of the last retirement

  struct PreFrameHook {
    int order;
    std::function<void()> run;
  };
  std::vector<PreFrameHook> preFrameHooks_, hooksAddedWhileRunning_;
  bool runningPreFrameHooks_ = false;
  uint64_t preFrameHookCalls_ = 0;
};

template <class F>
void World::VisitActive(F&& fn) {
  // Depth-first over active entities; `fn` returns false to stop.
  auto visit = [&](auto& self, Entity& e) -> bool {
    if (!e.activeInHierarchy_) return true;
    if (!fn(e)) return false;
    for (auto& child : e.children_)
      if (!self(self, *child)) return false;
    return true;
  };
  for (auto& scene : scenes_)
    for (auto& root : scene->roots_)
      if (!visit(visit, *root)) return;
  for (auto& root : persistent_->roots_)
    if (!visit(visit, *root)) return;
}

}  // namespace sw
