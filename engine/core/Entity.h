#pragma once

// An entity: a named, tagged node of a scene tree with a transform and an
// ordered list of components.
//
// The transform is stored local to the parent (position, rotation, scale) and
// world values are composed on demand by walking up the parents; scene trees
// are shallow, and this keeps no cache that could go stale. The physics world
// keeps its own copy of the poses of entities that carry colliders or bodies:
// every transform change of such an entity, or of one of its ancestors, tells
// it so (see `TransformChanged`).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace sw {

class Scene;
class World;

class Entity : public Object {
 public:
  Entity(World& world, std::string name);
  ~Entity() override;
  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;

  World& GetWorld() const { return *world_; }
  /// The scene this entity's root belongs to (null for templates).
  Scene* GetScene() const;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  /// Whether a destruction of this entity is under way.
  bool IsBeingDestroyed() const { return destroying_; }
  /// Enables or disables every component whose active state changes, parent
  /// before children.
  void SetActive(bool active);

  // Hierarchy.
  Entity* Parent() const { return parent_; }
  size_t ChildCount() const { return children_.size(); }
  Entity* Child(size_t i) const { return children_[i].get(); }
  /// Makes room for `count` more children, so that adding them allocates nothing.
  void ReserveChildren(size_t count) { children_.reserve(children_.size() + count); }
  int SiblingIndex() const;
  Entity* FindChild(std::string_view name) const;
  /// Moves this entity under `parent` (null: to the root of its scene),
  /// keeping its world pose or, with `keepWorldPose` false, its local pose.
  void SetParent(Entity* parent, bool keepWorldPose = true);
  /// Names from the root down, joined with "/".
  std::string Path() const;
  bool IsDescendantOf(const Entity& ancestor) const;

  /// Takes `original`'s own state, as a copy of it starts out: tag, active flag and local pose;
  /// not its name, place, components or children. For an entity not in play yet (being built, or
  /// a prepared copy): nothing hears of the change.
  void CopyOwnState(const Entity& original) {
    tag_ = original.tag_;
    activeSelf_ = original.activeSelf_;
    localPosition_ = original.localPosition_;
    localRotation_ = original.localRotation_;
    localScale_ = original.localScale_;
  }

  // Transform.
  Vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    TransformChanged();
  }
  Quat LocalRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q) {
    localRotation_ = q;
    TransformChanged();
  }
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) {
    localScale_ = s;
    TransformChanged();
  }
  Vec3 LocalEulerAngles() const;
  void SetLocalEulerAngles(Vec3 degrees);

  Vec3 Position() const;
  void SetPosition(Vec3 world);
  Quat Rotation() const;
  void SetRotation(Quat world);
  Vec3 EulerAngles() const;
  void SetEulerAngles(Vec3 degrees);
  /// The product of the scales up the hierarchy (exact without rotated non-uniform parents).
  Vec3 LossyScale() const;
  void SetPositionAndRotation(Vec3 position, Quat rotation);

  Vec3 Forward() const { return Rotation() * Vec3::Forward(); }
  Vec3 Right() const { return Rotation() * Vec3::Right(); }
  Vec3 Up() const { return Rotation() * Vec3::Up(); }

  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }
  Vec3 InverseTransformDirection(Vec3 world) const { return Rotation().Inverse() * world; }

  /// Turns about the entity's own axes: rotation = rotation * euler(degrees).
  void Rotate(Vec3 eulerDegrees);
  void Rotate(Vec3 axis, float degrees);
  /// Moves by `delta` in world space.
  void Translate(Vec3 delta) { SetPosition(Position() + delta); }

  // Components.
  template <class T>
  T* AddComponent() {
    return static_cast<T*>(&AddComponent(TypeOf<T>()));
  }
  /// Adds a component of a described type (and any it requires that are missing).
  Component& AddComponent(const ComponentType& type);
  /// Adds an already made component; it runs creation and, if active, enable.
  Component& AddComponent(std::unique_ptr<Component> component, const ComponentType& type);

  size_t ComponentCount() const { return components_.size(); }
  Component& ComponentAt(size_t i) const { return *components_[i]; }

  /// The first component of type T (or derived from T) on this entity.
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = ComponentAs<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
      if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
  }
  Component* GetComponent(const ComponentType& type) const;

  /// Searches this entity, then its descendants depth-first in child order.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : children_)
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents(out);
    for (const auto& child : children_) child->GetComponentsInChildren(out, includeInactive);
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Entity* e = this; e; e = e->parent_)
      if (T* t = e->GetComponent<T>()) return t;
    return nullptr;
  }

 private:
  friend class World;
  friend class Scene;
  friend class PhysicsWorld;

  // Called after every change of the local transform or the parent: the
  // physics world hears of it only where this entity or one below it has a
  // pose there, so other entities pay one test.
  void TransformChanged() {
    if (posedBelow_ != 0 && movedAt_ < 0) NoteMoved();
  }
  void NoteMoved();
  // Adds `delta` to the posed count of this entity and its ancestors.
  void AddPosedBelow(int32_t delta);

  void AttachChild(std::unique_ptr<Entity> child, int index = -1);
  std::unique_ptr<Entity> DetachChild(Entity& child);
  void UpdateActiveInHierarchy(bool parentActive);

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroying_ = false;
  bool realized_ = false;   // lifecycle runs (false while being built, and for templates)
  Scene* scene_ = nullptr;  // only set on roots
  Entity* parent_ = nullptr;
  std::vector<std::unique_ptr<Entity>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_ = Vec3::One();
  // Kept by the physics world: this entity's pose slot there (-1: none), how
  // many entities of this subtree (itself included) have one, and this
  // entity's place in its list of moved entities (-1: not listed).
  int32_t poseSlot_ = -1;
  int32_t posedBelow_ = 0;
  int32_t movedAt_ = -1;
};

template <class T>
T* Component::GetComponent() const {
  return entity_->GetComponent<T>();
}

}  // namespace sw
