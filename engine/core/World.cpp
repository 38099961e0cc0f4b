/*
 * Drives a world of entities through frames: it creates, enables, starts, updates and ends
 * components, and it builds, copies and frees the entity trees that own them. Trees are built
 * first and then passed to Realize, which runs creation and then activation; components whose
 * start has run enter the dispatch lists that Tick walks. Handlers may change the world while a
 * list is being walked, so removals leave holes, starts and destructions wait in queues, and
 * batches are swapped out before they run. Ending a tree is split in two: EndLifecycle runs the
 * handlers, then Detach hands over ownership so that the memory can be freed at once or retired
 * and freed over later frames.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Services.h"
#include "engine/physics/PhysicsWorld.h"

namespace sw {
namespace {
// Not owned. The constructor, MakeCurrent and Tick point it at a world, so with several worlds it
// follows the one ticked or made last.
World* gCurrent = nullptr;
}

World::World()
    : routines_(*this),
      physics_(std::make_unique<PhysicsWorld>(*this)),
      services_(std::make_unique<Services>()),
      persistent_(std::make_unique<Scene>(*this, "DontDestroyOnLoad")),
      templates_(std::make_unique<Scene>(*this, "Templates")) {
  gCurrent = this;
}

World::~World() {
  // These trees had their ending handlers run when their scenes were replaced, so they are just
  // freed.
  retired_.clear();
  // End every live entity with its lifecycle, then the templates without one.
  for (auto& scene : scenes_)
    while (!scene->roots_.empty()) DestroyImmediate(*scene->roots_.back());
  while (!persistent_->roots_.empty()) DestroyImmediate(*persistent_->roots_.back());
  // Templates are built without Realize, so they have no lifecycle to end and no handler to run.
  templates_->roots_.clear();
  // If a newer world has become current, destroying this one must leave that pointer alone.
  if (gCurrent == this) gCurrent = nullptr;
}

World& World::Current() {
  if (!gCurrent) throw EngineError("no world exists");
  return *gCurrent;
}

void World::MakeCurrent() {
  gCurrent = this;
}

// --- lifecycle -------------------------------------------------------------

void World::CreateComponent(Component& c) {
  if (c.created_) return;
  // Set before the handler, so OnCreate runs at most once even if it throws or the component is
  // reached again.
  c.created_ = true;
  Guard(c, "OnCreate", [&] { c.OnCreate(); });
}

// A component that has already started rejoins the dispatch lists at once. Otherwise it is queued,
// and joins them after OnStart, so no frame handler runs ahead of its start. OnEnable itself runs
// before OnStart on the first enable.
void World::EnableComponent(Component& c) {
  c.active_ = true;
  if (c.started_)
    AddToDispatch(c);
  else
    QueueStart(c);
  Guard(c, "OnEnable", [&] { c.OnEnable(); });
}

// The component leaves the dispatch lists before OnDisable runs. With `stopRoutines` false its
// routines carry on while it is inactive, which is why the ending code stops them again.
void World::DisableComponent(Component& c, bool stopRoutines) {
  c.active_ = false;
  RemoveFromDispatch(c);
  if (stopRoutines) routines_.StopAll(c);
  Guard(c, "OnDisable", [&] { c.OnDisable(); });
}

void World::QueueStart(Component& c) {
  // One entry per component is enough: enabling, disabling and enabling again before the queue
  // runs still gives a single OnStart.
  if (c.startQueued_) return;
  c.startQueued_ = true;
  pendingStart_.emplace_back(&c);
}

void World::RunPendingStarts() {
  // Starts may enable further components; run until none is waiting.
  while (!pendingStart_.empty()) {
    // OnStart may queue more components. They land in the emptied `pendingStart_`, not in the
    // batch being walked, and the outer loop picks them up. Swapping also lets both vectors reuse
    // their storage.
    startBatch_.swap(pendingStart_);
    for (size_t i = 0; i < startBatch_.size(); ++i) {
      Component* c = startBatch_[i].Get();
      if (!c) continue;
      // Cleared before the inactive check, so that a component skipped here can be queued again
      // when it is next enabled.
      c->startQueued_ = false;
      if (!c->active_ || c->started_) continue;
      c->started_ = true;
      Guard(*c, "OnStart", [&] { c->OnStart(); });
      // OnStart may have disabled its own component, so the state is read again. If it disabled
      // and re-enabled it, the component is already listed and AddToDispatch leaves it in place.
      if (c->active_) AddToDispatch(*c);
    }
    startBatch_.clear();
  }
}

// The type's handler bits choose the lists, so a component is visited just in the passes it
// handles. Each slot field stores the component's index in that list, or a negative number when it
// is absent, which makes both the duplicate check and removal constant time.
void World::AddToDispatch(Component& c) {
  uint32_t h = c.type_->handlers;
  auto add = [&](std::vector<Component*>& list, int32_t& slot) {
    if (slot >= 0) return;
    slot = static_cast<int32_t>(list.size());
    list.push_back(&c);
  };
  if (h & kHandlesFrame) add(frameList_, c.frameSlot_);
  if (h & kHandlesPhysicsStep) add(physicsList_, c.physicsSlot_);
  if (h & kHandlesLateFrame) add(lateList_, c.lateSlot_);
}

void World::RemoveFromDispatch(Component& c) {
  auto remove = [&](std::vector<Component*>& list, int32_t& slot) {
    if (slot < 0) return;
    // The entry is nulled, not erased, because a pass may be walking this list by index. Removing
    // B from [A, B, C] leaves [A, null, C] with C still at slot 2; CompactDispatch later closes
    // the gap.
    list[static_cast<size_t>(slot)] = nullptr;
    slot = -1;
    dispatchDirty_ = true;
  };
  remove(frameList_, c.frameSlot_);
  remove(physicsList_, c.physicsSlot_);
  remove(lateList_, c.lateSlot_);
  // A queued start stays queued: it is skipped if the component is inactive
  // when the queue is run, and a destroyed component reads as missing there.
}

// Closes the holes while keeping the order, and rewrites the slots to match: [A, null, C] becomes
// [A, C] and C's slot goes from 2 to 1. It must not run during a pass, since it shifts the indices
// that pass is using; Tick calls it after the last one.
void World::CompactDispatch() {
  if (!dispatchDirty_) return;
  dispatchDirty_ = false;
  auto compact = [](std::vector<Component*>& list, int32_t Component::*slot) {
    size_t out = 0;
    for (Component* c : list) {
      if (!c) continue;
      c->*slot = static_cast<int32_t>(out);
      list[out++] = c;
    }
    list.resize(out);
  };
  compact(frameList_, &Component::frameSlot_);
  compact(physicsList_, &Component::physicsSlot_);
  compact(lateList_, &Component::lateSlot_);
}

// Writes one line such as "Error in Door.OnStart on 'path': message". A component whose type or
// entity is not set yet gets a placeholder instead.
void World::ReportFailure(const Component& c, std::string_view moment, std::string_view what) {
  std::string line = "Error in ";
  line += c.type_ ? c.type_->name : "component";
  line += '.';
  line += moment;
  line += " on '";
  line += c.entity_ ? c.entity_->Path() : "?";
  line += "': ";
  line += what;
  log_.Error(line);
}

// --- frame loop --------------------------------------------------------------

void World::Tick(float realDeltaTime) {
  MakeCurrent();
  TimeState& t = time_;
  t.inFrame = true;
  // The finite check has to come first: NaN passes through std::clamp unchanged and would then
  // stick in both running clocks. With the default limit, a 2 second hitch counts as a third of a
  // second, and a negative time counts as 0.
  float real =
      std::clamp(std::isfinite(realDeltaTime) ? realDeltaTime : 0.0f, 0.0f, t.maximumDeltaTime);
  float scaled = t.paused ? 0.0f : real * t.timeScale;
  t.unscaledDeltaTime = real;
  t.unscaledTime += real;
  t.time += scaled;

  RunPreFrameHooks();
  RunPendingStarts();
  // Time short of a full step carries over to later frames. With a step of 0.02, a frame of 0.05
  // runs two steps and leaves about 0.01.
  physicsAccumulator_ += scaled;
  int steps = 0;
  // Read once, so a handler that changes the step length does not alter this frame's loop
  // arithmetic. A length of zero or less runs no steps, where the loop would otherwise not end.
  const double step = t.fixedDeltaTime;
  // A tolerance keeps steps whose accumulated time lands a rounding error short.
  while (step > 0 && physicsAccumulator_ + 1e-9 >= step) {
    // With the defaults and a time scale of 1 the clamped frame needs about 17 steps, below the
    // limit of 20. At a scale of 2 it would need about 33, so the limit applies and the rest is
    // dropped.
    if (steps == t.maxPhysicsStepsPerFrame) {
      physicsAccumulator_ = 0;  // too far behind: drop the backlog, do not spiral
      break;
    }
    physicsAccumulator_ -= step;
    ++steps;
    RunPhysicsStep();
  }

  // Set after the physics steps, because each of them overwrites `deltaTime` with the step length.
  t.deltaTime = scaled;
  RunPendingStarts();
  // The list is indexed afresh on each turn because a handler may enable a component and make the
  // vector reallocate. A null entry is a component that was disabled or destroyed since the last
  // compaction.
  for (size_t i = 0, n = frameList_.size(); i < n; ++i)
    if (Component* c = frameList_[i]) Guard(*c, "OnFrame", [&] { c->OnFrame(); });

  routines_.ResumeDue();

  for (size_t i = 0, n = lateList_.size(); i < n; ++i)
    if (Component* c = lateList_[i]) Guard(*c, "OnLateFrame", [&] { c->OnLateFrame(); });

  // Destruction comes before compaction so that the holes left by the destroyed components are
  // closed in the same frame.
  EndOfFrameDestruction();
  CompactDispatch();
  // The frame right after a switch already runs the new scene's starts.
  if (t.frameCount != retiredAt_) FreeRetired(kRetiredFreedPerFrame);
  // Counted before the after-frame actions run, so they see the next frame's number and `inFrame`
  // already false.
  ++t.frameCount;
  t.inFrame = false;
  RunAfterFrame();
}

void World::AddPreFrameHook(int order, std::function<void()> hook) {
  // Inserting now would invalidate the iteration in RunPreFrameHooks, so the hook is set aside and
  // merged when that loop is done.
  if (runningPreFrameHooks_)
    hooksAddedWhileRunning_.push_back({order, std::move(hook)});
  else
    InsertPreFrameHook(order, std::move(hook));
}

void World::InsertPreFrameHook(int order, std::function<void()> hook) {
  // upper_bound finds the place after equal orders, which keeps them in the order added: a new 10
  // among 0, 10, 20 goes between the old 10 and 20.
  auto at = std::upper_bound(preFrameHooks_.begin(), preFrameHooks_.end(), order,
                             [](int o, const PreFrameHook& h) { return o < h.order; });
  preFrameHooks_.insert(at, {order, std::move(hook)});
}

void World::RunPreFrameHooks() {
  runningPreFrameHooks_ = true;
  for (const PreFrameHook& hook : preFrameHooks_) {
    // Raised before the call, so each hook runs under its own number, even one that throws.
    ++preFrameHookCalls_;
    try {
      hook.run();
    } catch (const std::exception& e) {
      log_.Error(std::string("Error in pre-frame hook: ") + e.what());
    } catch (...) {
      log_.Error("Error in pre-frame hook: unknown error");
    }
  }
  // Reached even when a hook fails, since both catch clauses swallow the error; otherwise later
  // hooks would be set aside for good.
  runningPreFrameHooks_ = false;
  for (PreFrameHook& added : hooksAddedWhileRunning_)
    InsertPreFrameHook(added.order, std::move(added.run));
  hooksAddedWhileRunning_.clear();
}

void World::RunPhysicsStep() {
  TimeState& t = time_;
  t.inPhysicsStep = true;
  t.deltaTime = t.fixedDeltaTime;
  // Starts run in each step, so a component enabled by one step's handlers has started before the
  // next step's handlers run.
  RunPendingStarts();
  for (size_t i = 0, n = physicsList_.size(); i < n; ++i)
    if (Component* c = physicsList_[i]) Guard(*c, "OnPhysicsStep", [&] { c->OnPhysicsStep(); });
  physics_->Simulate(t.fixedDeltaTime);
  physics_->DispatchTriggers();
  // Cleared after the trigger events, so their handlers too see a physics step under way and its
  // `deltaTime`.
  t.inPhysicsStep = false;
}

// --- scenes ------------------------------------------------------------------

Scene& World::ActiveScene() {
  if (scenes_.empty()) throw EngineError("no scene is loaded");
  return *scenes_.front();
}

const std::string& World::ActiveSceneName() const {
  // Gives the returned reference something lasting to point to when no scene is loaded.
  static const std::string none;
  return scenes_.empty() ? none : scenes_.front()->Name();
}

Scene& World::CreateScene(std::string name) {
  scenes_.push_back(std::make_unique<Scene>(*this, std::move(name)));
  return *scenes_.back();
}

std::unique_ptr<Scene> World::NewStagingScene(std::string name) {
  return std::make_unique<Scene>(*this, std::move(name));
}

void World::ReplaceScenes(std::unique_ptr<Scene> next) {
  EndLoadedScenes();
  scenes_.push_back(std::move(next));
  Scene& scene = *scenes_.back();
  // OnCreate and OnEnable may add roots to the scene and make `roots_` reallocate, so Realize gets
  // its own list of the roots present now.
  std::vector<Entity*> roots;
  for (auto& r : scene.roots_) roots.push_back(r.get());
  Realize(roots);
}

void World::EndLoadedScenes() {
  std::vector<std::unique_ptr<Scene>> old;
  // Emptied before any handler runs, so ending handlers already see a world with no loaded scene,
  // and ActiveScene throws for them. Survivors belong to the persistent scene and are not touched.
  old.swap(scenes_);
  // The old trees end here, with their handlers, but their memory is freed
  // over the next frames: a large scene would otherwise stall this one.
  for (auto& scene : old)
    while (!scene->roots_.empty()) {
      Entity& root = *scene->roots_.back();
      if (!root.destroying_) EndLifecycle(root);
      if (std::unique_ptr<Entity> owned = Detach(root)) Retire(std::move(owned));
    }
}

void World::AfterFrame(std::function<void()> action) {
  afterFrame_.push_back(std::move(action));
}

void World::RunAfterFrame() {
  if (afterFrame_.empty()) return;
  // Actions added while these run wait for the next frame's end.
  afterFrameRunning_.swap(afterFrame_);
  for (std::function<void()>& action : afterFrameRunning_) {
    try {
      action();
    } catch (const std::exception& e) {
      log_.Error(std::string("Error after frame: ") + e.what());
    } catch (...) {
      log_.Error("Error after frame: unknown error");
    }
  }
  // Frees what the actions captured while keeping the vector's storage for the next swap.
  afterFrameRunning_.clear();
}

void World::KeepAcrossScenes(Entity& entity) {
  Entity* root = &entity;
  while (root->parent_) root = root->parent_;
  Scene* scene = root->scene_;
  // A tree outside any scene has no root list to move from, and one that already survives needs no
  // move.
  if (!scene || scene == persistent_.get()) return;
  auto& roots = scene->roots_;
  auto it =
      std::find_if(roots.begin(), roots.end(), [&](const auto& r) { return r.get() == root; });
  if (it == roots.end()) return;
  // Ownership is taken out before the erase, which would otherwise destroy the tree. No lifecycle
  // handler runs for the move.
  std::unique_ptr<Entity> owned = std::move(*it);
  roots.erase(it);
  owned->scene_ = persistent_.get();
  persistent_->roots_.push_back(std::move(owned));
}

// --- entities ----------------------------------------------------------------

Entity& World::BuildEntity(std::string name, Entity* parent, Scene* scene) {
  auto owned = std::make_unique<Entity>(*this, std::move(name));
  Entity& e = *owned;
  // A parent takes precedence, and `scene` is then ignored. `e` stays valid after the move because
  // just the owning pointer changes hands.
  if (parent) {
    parent->AttachChild(std::move(owned));
  } else {
    if (!scene) throw EngineError("an entity needs a parent or a scene");
    e.scene_ = scene;
    scene->roots_.push_back(std::move(owned));
  }
  return e;
}

Entity& World::CreateEntity(std::string name, Entity* parent) {
  // ActiveScene is asked for only when there is no parent, so a child can be created while no
  // scene is loaded.
  Entity& e = BuildEntity(std::move(name), parent, parent ? nullptr : &ActiveScene());
  Entity* roots[] = {&e};
  Realize(roots);
  return e;
}

// Creation finishes for all the given trees before any of them is activated, so an OnEnable can
// count on the OnCreate of its neighbours having run.
void World::Realize(std::span<Entity* const> roots) {
  auto create = [&](auto& self, Entity& e) -> void {
    e.realized_ = true;
    // Indexed, with the size read on each turn, because OnCreate may add components or children.
    // Those are reached too, and `created_` keeps them from being created twice.
    for (size_t i = 0; i < e.components_.size(); ++i) CreateComponent(*e.components_[i]);
    for (size_t i = 0; i < e.children_.size(); ++i) self(self, *e.children_[i]);
  };
  for (Entity* root : roots) create(create, *root);
  // A root without a parent is treated as if it had an active one; under an inactive parent the
  // tree stays inactive.
  for (Entity* root : roots)
    if (root->realized_ && !root->destroying_)
      root->UpdateActiveInHierarchy(root->parent_ ? root->parent_->activeInHierarchy_ : true);
}

Entity& World::BuildTemplate(std::string name) {
  return BuildEntity(std::move(name), nullptr, templates_.get());
}

Entity* World::FindTemplate(std::string_view name) const {
  return templates_->FindRoot(name);
}

bool World::IsTemplate(const Entity& e) const {
  return e.GetScene() == templates_.get();
}

Entity& World::CloneTree(const Entity& original, Entity* parent, Scene* scene, CloneMap& map,
                         std::vector<std::pair<const Component*, Component*>>& copies) {
  Entity& copy = BuildEntity(original.name_, parent, scene);
  CloneInto(original, copy, map, copies);
  return copy;
}

// Builds the components and, through CloneTree, the children, recording each original with its
// copy. Registered fields are left to the caller: they may refer to any part of the tree, so `map`
// must hold all of it before they are copied.
void World::CloneInto(const Entity& original, Entity& copy, CloneMap& map,
                      std::vector<std::pair<const Component*, Component*>>& copies) {
  map.Add(&original, &copy);
  copy.CopyOwnState(original);
  copy.components_.reserve(original.components_.size());
  copy.children_.reserve(original.children_.size());
  for (const auto& c : original.components_) {
    const ComponentType& type = *c->type_;
    // Without a factory there is no way to make a second component of this type, so the whole copy
    // is given up.
    if (!type.create) throw EngineError("component type " + type.name + " cannot be copied");
    std::unique_ptr<Component> made = type.create();
    Component& mc = *made;
    mc.entity_ = &copy;
    mc.type_ = &type;
    mc.enabled_ = c->enabled_;
    copy.components_.push_back(std::move(made));
    map.Add(c.get(), &mc);
    // Listed parent first: an entity's components, then its children's. SameShape relies on this
    // order.
    copies.emplace_back(c.get(), &mc);
  }
  for (const auto& child : original.children_) CloneTree(*child, &copy, nullptr, map, copies);
}

World::PreparedCopy::PreparedCopy() = default;
World::PreparedCopy::PreparedCopy(PreparedCopy&&) noexcept = default;
World::PreparedCopy& World::PreparedCopy::operator=(PreparedCopy&&) noexcept = default;
World::PreparedCopy::~PreparedCopy() = default;

World::PreparedCopy World::PrepareCopy(const Entity& original) {
  PreparedCopy prepared;
  prepared.original_ = &original;
  // The root gets neither scene nor parent, so no pass or lookup of the world reaches it before it
  // is placed.
  prepared.root_ = std::make_unique<Entity>(*this, original.name_);
  CloneInto(original, *prepared.root_, prepared.map_, prepared.copies_);
  prepared.map_.Seal();
  // The fields now, so that copying them again when placed finds room for
  // every text and list they hold.
  for (auto& [from, to] : prepared.copies_)
    if (from->type_->copyFields) from->type_->copyFields(*to, *from, prepared.map_);
  // Only room is reserved here; a copy whose reserve failed still works, allocating when placed.
  for (auto& copy : prepared.copies_) {
    try {
      copy.second->OnPrepare();
    } catch (const std::exception& e) {
      log_.Error(std::string("Error preparing a copy: ") + e.what());
    }
  }
  return prepared;
}

// Walks both trees in the order CloneInto built them, with `at` running through `copies` across
// the recursion. Comparing addresses as well as counts catches a component removed and replaced by
// another. The caller must also check that `at` reached the end: a root with two components and a
// child with one ends at 3.
bool World::SameShape(const Entity& original, const Entity& copy, const CloneMap& map,
                      const std::vector<std::pair<const Component*, Component*>>& copies,
                      size_t& at) {
  if (map.Map(&original) != &copy || original.components_.size() != copy.components_.size() ||
      original.children_.size() != copy.children_.size())
    return false;
  for (const auto& c : original.components_) {
    if (at >= copies.size() || copies[at].first != c.get() || copies[at].second->type_ != c->type_)
      return false;
    ++at;
  }
  for (size_t i = 0; i < original.children_.size(); ++i)
    if (!SameShape(*original.children_[i], *copy.children_[i], map, copies, at)) return false;
  return true;
}

// Expects trees that passed SameShape, since the copy is indexed by the original's counts without
// checks.
void World::CopyEntityState(const Entity& original, Entity& copy) {
  copy.name_ = original.name_;
  copy.CopyOwnState(original);
  for (size_t i = 0; i < original.components_.size(); ++i)
    copy.components_[i]->enabled_ = original.components_[i]->enabled_;
  for (size_t i = 0; i < original.children_.size(); ++i)
    CopyEntityState(*original.children_[i], *copy.children_[i]);
}

Entity& World::Instantiate(PreparedCopy& prepared, const Entity& original, Vec3 position,
                           Quat rotation, Entity* parent) {
  // Taken out before the checks, so `prepared` is used up on either path; a tree that turns out
  // not to match is freed on return.
  std::unique_ptr<Entity> root = std::move(prepared.root_);
  size_t at = 0;
  // The prepared tree is only good for the tree it was made from, as it still is.
  if (!root || prepared.original_.Get() != &original ||
      !SameShape(original, *root, prepared.map_, prepared.copies_, at) ||
      at != prepared.copies_.size())
    return Instantiate(original, position, rotation, parent);
  // The original may have been renamed, moved or switched since the copy was prepared, so its
  // state is taken again.
  CopyEntityState(original, *root);
  Entity& copy = *root;
  if (parent) {
    parent->AttachChild(std::move(root));
  } else {
    copy.scene_ = &ActiveScene();
    copy.scene_->roots_.push_back(std::move(root));
  }
  // Set after attaching, since the pose is a world pose and the local one depends on the parent.
  copy.SetPositionAndRotation(position, rotation);
  for (auto& [from, to] : prepared.copies_)
    if (from->type_->copyFields) from->type_->copyFields(*to, *from, prepared.map_);
  Entity* roots[] = {&copy};
  Realize(roots);
  return copy;
}

Entity& World::Instantiate(const Entity& original, Entity* parent) {
  return InstantiateWith(original, parent, nullptr);
}

Entity& World::Instantiate(const Entity& original, Vec3 position, Quat rotation, Entity* parent) {
  Pose pose{position, rotation};
  return InstantiateWith(original, parent, &pose);
}

// Pose and fields are in place before Realize, so the copy's OnCreate and OnEnable see their final
// values. Without a pose, the local one copied from the original stays.
Entity& World::InstantiateWith(const Entity& original, Entity* parent, const Pose* pose) {
  CloneMap map;
  std::vector<std::pair<const Component*, Component*>> copies;
  Entity& copy = CloneTree(original, parent, parent ? nullptr : &ActiveScene(), map, copies);
  if (pose) copy.SetPositionAndRotation(pose->position, pose->rotation);
  map.Seal();
  for (auto& [from, to] : copies)
    if (from->type_->copyFields) from->type_->copyFields(*to, *from, map);
  Entity* roots[] = {&copy};
  Realize(roots);
  return copy;
}

void World::Destroy(Entity& entity, float delay) {
  // A deadline in scaled time: a delay of 2.5 asked for at 10 falls due at 12.5, and waits while
  // the game is paused. A negative delay counts as 0 and falls due at the next destruction pass.
  pendingDestroy_.push_back({Ref<Entity>(&entity), time_.time + std::max(0.0f, delay)});
}

void World::EndOfFrameDestruction() {
  if (pendingDestroy_.empty()) return;
  // Due entities are collected before any of them ends, because OnDestroy may call Destroy and
  // grow `pendingDestroy_`. Such new requests wait for the next frame's pass.
  destroyBatch_.clear();
  size_t out = 0;
  for (size_t i = 0; i < pendingDestroy_.size(); ++i) {
    PendingDestroy& p = pendingDestroy_[i];
    if (!p.entity) continue;  // already gone
    // The small tolerance keeps a deadline from slipping a frame through rounding.
    if (p.at <= time_.time + 1e-7)
      destroyBatch_.push_back(p.entity);
    else
      pendingDestroy_[out++] = p;
  }
  pendingDestroy_.resize(out);
  // Looked up again here, as ending an earlier entity may have taken this one with it, for example
  // as its child.
  for (Ref<Entity>& e : destroyBatch_)
    if (Entity* target = e.Get()) DestroyImmediate(*target);
  destroyBatch_.clear();
}

void World::DestroyImmediate(Entity& entity) {
  // Makes a repeated call, such as one from the entity's own OnDestroy, do nothing.
  if (entity.destroying_) return;
  EndLifecycle(entity);
  Detach(entity).reset();
}

void World::EndLifecycle(Entity& entity) {
  // A tree that was built but not realized ran no creation, so it gets no ending handlers either.
  if (!entity.realized_) return;
  // Disable the tree (parent first), then tell every component it ends.
  if (entity.activeInHierarchy_) {
    // Marked before disabling, so that OnDisable handlers can already tell that the root is
    // ending.
    entity.destroying_ = true;
    entity.UpdateActiveInHierarchy(false);
  }
  auto endAll = [&](auto& self, Entity& e) -> void {
    e.destroying_ = true;
    for (auto& c : e.components_) {
      // Needed even after the disabling above: an inactive component was not disabled again and
      // may still have routines running.
      routines_.StopAll(*c);
      RemoveFromDispatch(*c);
      if (c->created_) Guard(*c, "OnDestroy", [&] { c->OnDestroy(); });
    }
    for (auto& child : e.children_) self(self, *child);
  };
  endAll(endAll, entity);
}

// Hands ownership to the caller and runs no handler. The result is null when the entity has
// neither parent nor scene, or is not among its scene's roots.
std::unique_ptr<Entity> World::Detach(Entity& entity) {
  if (entity.parent_) return entity.parent_->DetachChild(entity);
  Scene* scene = entity.scene_;
  if (!scene) return nullptr;
  // Roots usually end from the back (scene changes, the world's end).
  auto& roots = scene->roots_;
  auto it =
      std::find_if(roots.rbegin(), roots.rend(), [&](const auto& r) { return r.get() == &entity; });
  if (it == roots.rend()) return nullptr;
  std::unique_ptr<Entity> owned = std::move(*it);
  // A reverse iterator's base lies one past its element, so it is advanced first. In [A, B, C]
  // with `it` at C, `it.base()` is the end and `next(it).base()` is C.
  roots.erase(std::next(it).base());
  return owned;
}

void World::Retire(std::unique_ptr<Entity> tree) {
  auto retire = [&](auto& self, Entity& e) -> void {
    e.Retire();
    for (auto& c : e.components_) c->Retire();
    for (auto& child : e.children_) self(self, *child);
  };
  retire(retire, *tree);
  // The old scene is freed when EndLoadedScenes returns, before this tree is, so the pointer to it
  // must go.
  tree->scene_ = nullptr;
  // Tick skips freeing in the frame with this number. For a switch made in an after-frame action
  // the count is already raised, so this names the frame that first runs the new scene.
  retiredAt_ = time_.frameCount;
  retired_.push_back(std::move(tree));
}

void World::FreeRetired(size_t budget) {
  // Leaves first, one entity per unit, so a tree of any shape costs the same
  // per unit as a lone entity.
  while (budget > 0 && !retired_.empty()) {
    Entity& e = *retired_.back();
    // A child is moved onto the list as a tree of its own at no cost to the budget, and its parent
    // is freed once it has none left. A root with two leaves takes three units; at 250 a frame,
    // 1000 entities take four frames.
    if (!e.children_.empty()) {
      std::unique_ptr<Entity> child = std::move(e.children_.back());
      e.children_.pop_back();
      retired_.push_back(std::move(child));
      continue;
    }
    retired_.pop_back();
    --budget;
  }
}

void World::DestroyComponent(Component& c) {
  Entity& e = c.GetEntity();
  if (c.active_) DisableComponent(c, true);
  // Repeated for a component that was already inactive, whose routines may have been left running.
  routines_.StopAll(c);
  RemoveFromDispatch(c);
  if (c.created_) Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
  auto it = std::find_if(e.components_.begin(), e.components_.end(),
                         [&](const auto& p) { return p.get() == &c; });
  // This frees the component, so `c` must not be used afterwards.
  if (it != e.components_.end()) e.components_.erase(it);
}

Entity* World::FindWithTag(std::string_view tag) {
  Entity* found = nullptr;
  VisitActive([&](Entity& e) {
    if (e.tag_ == tag) found = &e;
    return found == nullptr;
  });
  return found;
}

// Appends to `out` without clearing it. Inactive entities are left out along with everything below
// them.
void World::FindAllWithTag(std::string_view tag, std::vector<Entity*>& out) {
  VisitActive([&](Entity& e) {
    if (e.tag_ == tag) out.push_back(&e);
    return true;
  });
}

Entity* World::FindByPath(std::string_view path) {
  // Cuts the first name off `rest`: "A/B/C" gives "A" and leaves "B/C", and the last name leaves
  // it empty.
  auto next = [&](std::string_view& rest) {
    size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    return part;
  };
  std::string_view rest = path;
  std::string_view first = next(rest);
  auto descend = [&](Entity* e) {
    // Works on its own copy of `rest`, so that a failed descent in one scene leaves the path whole
    // for the next.
    std::string_view r = rest;
    while (e && !r.empty()) e = e->FindChild(next(r));
    return e;
  };
  for (auto& scene : scenes_)
    if (Entity* root = scene->FindRoot(first))
      if (Entity* e = descend(root)) return e;
  if (Entity* root = persistent_->FindRoot(first)) return descend(root);
  return nullptr;
}

// Visits parents before children and includes inactive entities, but not templates. `fn` must not
// add or remove roots or children, since these loops hold iterators into those lists.
void World::VisitAllEntities(const std::function<void(Entity&)>& fn) {
  auto visit = [&](auto& self, Entity& e) -> void {
    fn(e);
    for (auto& child : e.children_) self(self, *child);
  };
  for (auto& scene : scenes_)
    for (auto& root : scene->roots_) visit(visit, *root);
  for (auto& root : persistent_->roots_) visit(visit, *root);
}

}  // namespace sw
