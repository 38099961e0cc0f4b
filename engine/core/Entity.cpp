/*
 * Keeps a tree in which parents own their children and a scene owns the roots. Poses are stored
 * relative to the parent, and world values are worked out on demand by walking up to the root.
 * Active state goes the other way: it is pushed down the tree and reaches components through the
 * world's EnableComponent and DisableComponent. Until an entity is realized, activation and added
 * components are only recorded.
 */
#include "engine/core/Entity.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/math/MathHelpers.h"
#include "engine/physics/PhysicsWorld.h"

namespace sw {

Entity::Entity(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

Entity::~Entity() {
  // Children first, then components in reverse order of addition.
  children_.clear();
  while (!components_.empty()) components_.pop_back();
  // Listed as moved and never stepped since: the list must not keep it.
  if (movedAt_ >= 0) world_->Physics().ForgetMoved(*this);
}

void Entity::NoteMoved() {
  world_->Physics().NoteMoved(*this);
}

// Carries the change from this entity up to the root, so every ancestor's count stays in step. An
// entity already listed as moved (movedAt_ >= 0) is not listed again.
void Entity::AddPosedBelow(int32_t delta) {
  for (Entity* e = this; e; e = e->parent_) {
    e->posedBelow_ += delta;
    // A posed entity's pose is kept differently with posed entities below it.
    if (e->poseSlot_ >= 0 && e->movedAt_ < 0) e->NoteMoved();
  }
}

// Only a root holds its scene, so the walk ends there; the result is null for a tree in no scene.
Scene* Entity::GetScene() const {
  const Entity* e = this;
  while (e->parent_) e = e->parent_;
  return e->scene_;
}

void Entity::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (!realized_) return;
  UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void Entity::UpdateActiveInHierarchy(bool parentActive) {
  bool now = parentActive && activeSelf_ && !destroying_;
  // An unchanged result ends the walk here: children depend on this value alone, so nothing below
  // can change either.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  // Walked by index because a handler may add components and so reallocate the vector, which would
  // invalidate iterators.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    if (!c.created_) continue;
    // activeInHierarchy_ is read again because an earlier component's handler may have switched
    // the entity off meanwhile; the rest must then stay disabled.
    if (now && c.enabled_ && !c.active_ && activeInHierarchy_)
      world_->EnableComponent(c);
    else if (!now && c.active_)
      world_->DisableComponent(c, true);
  }
  for (size_t i = 0; i < children_.size(); ++i)
    children_[i]->UpdateActiveInHierarchy(activeInHierarchy_);
}

int Entity::SiblingIndex() const {
  // With neither parent nor scene the entity's own children are searched, where it cannot be
  // found, so the answer is 0.
  const auto& list = parent_ ? parent_->children_ : scene_ ? scene_->roots_ : children_;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return 0;
}

Entity* Entity::FindChild(std::string_view name) const {
  for (const auto& c : children_)
    if (c->name_ == name) return c.get();
  return nullptr;
}

bool Entity::IsDescendantOf(const Entity& ancestor) const {
  for (const Entity* e = this; e; e = e->parent_)
    if (e == &ancestor) return true;
  return false;
}

std::string Entity::Path() const {
  if (!parent_) return name_;
  return parent_->Path() + "/" + name_;
}

void Entity::AttachChild(std::unique_ptr<Entity> child, int index) {
  child->parent_ = this;
  // Cleared because a child finds its scene through its root.
  child->scene_ = nullptr;
  if (child->posedBelow_ != 0) {
    AddPosedBelow(child->posedBelow_);
    child->TransformChanged();
  }
  // With three children, index 3 inserts at the end, while 4 or -1 appends.
  if (index < 0 || static_cast<size_t>(index) > children_.size())
    children_.push_back(std::move(child));
  else
    children_.insert(children_.begin() + index, std::move(child));
}

// Hands ownership to the caller, or returns null when `child` is not a direct child. The count is
// taken off this entity and its ancestors, mirroring AttachChild.
std::unique_ptr<Entity> Entity::DetachChild(Entity& child) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [&](const auto& c) { return c.get() == &child; });
  if (it == children_.end()) return nullptr;
  std::unique_ptr<Entity> owned = std::move(*it);
  children_.erase(it);
  owned->parent_ = nullptr;
  if (owned->posedBelow_ != 0) AddPosedBelow(-owned->posedBelow_);
  return owned;
}

void Entity::SetParent(Entity* parent, bool keepWorldPose) {
  if (parent == parent_) return;
  // IsDescendantOf counts the entity itself, so parenting it to itself is refused too.
  if (parent && parent->IsDescendantOf(*this))
    throw EngineError("cannot parent '" + name_ + "' under its own descendant '" + parent->name_ +
                      "'");
  // The world pose and scene are read before detaching, since both are found through the old
  // parent.
  Vec3 worldPosition = Position();
  Quat worldRotation = Rotation();
  Vec3 worldScale = LossyScale();
  Scene* scene = GetScene();

  std::unique_ptr<Entity> self;
  if (parent_) {
    self = parent_->DetachChild(*this);
  } else if (scene) {
    auto& roots = scene->roots_;
    auto it =
        std::find_if(roots.begin(), roots.end(), [&](const auto& r) { return r.get() == this; });
    self = std::move(*it);
    roots.erase(it);
  }
  if (!self) throw EngineError("entity '" + name_ + "' has no owner to move from");

  if (parent) {
    parent->AttachChild(std::move(self));
  } else {
    if (!scene) scene = &world_->ActiveScene();
    scene_ = scene;
    scene->roots_.push_back(std::move(self));
  }
  if (keepWorldPose) {
    SetPosition(worldPosition);
    SetRotation(worldRotation);
    // Undoes the parent's scale per axis: a world scale of 6 under a parent scale of 2 becomes 3.
    // Where the parent's is 0, the world value is kept.
    Vec3 parentScale = parent_ ? parent_->LossyScale() : Vec3::One();
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : a; };
    localScale_ = {safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                   safeDiv(worldScale.z, parentScale.z)};
  }
  // Needed even after the setters above, as localScale_ was written directly, and without
  // keepWorldPose the world pose changes though the local one does not.
  TransformChanged();
  if (realized_) UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

Vec3 Entity::LocalEulerAngles() const {
  return eulerAnglesOf(localRotation_);
}
void Entity::SetLocalEulerAngles(Vec3 d) {
  localRotation_ = eulerRotation(d);
  TransformChanged();
}

// Groups (pools, waves, canvases) mostly sit unturned and unscaled; their
// part of a walk up the parents is then a sum.
static bool Plain(const Quat& r, const Vec3& s) {
  return r == Quat::Identity() && s == Vec3::One();
}

Vec3 Entity::Position() const {
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Entity::SetPosition(Vec3 world) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
  TransformChanged();
}

Quat Entity::Rotation() const {
  return parent_ ? parent_->Rotation() * localRotation_ : localRotation_;
}

void Entity::SetRotation(Quat world) {
  // Rotation() is parent times local, so the parent's inverse goes on the left; normalizing keeps
  // rounding errors from building up.
  localRotation_ = parent_ ? (parent_->Rotation().Inverse() * world).Normalized() : world;
  TransformChanged();
}

Vec3 Entity::EulerAngles() const {
  return eulerAnglesOf(Rotation());
}
void Entity::SetEulerAngles(Vec3 d) {
  SetRotation(eulerRotation(d));
}

Vec3 Entity::LossyScale() const {
  return parent_ ? Scale(parent_->LossyScale(), localScale_) : localScale_;
}

void Entity::SetPositionAndRotation(Vec3 position, Quat rotation) {
  SetPosition(position);
  SetRotation(rotation);
}

// Scales, turns, then shifts at each level up to the root. With position 1, scale 2 and no turn,
// local x = 3 becomes 7.
Vec3 Entity::TransformPoint(Vec3 local) const {
  // The origin (a collider's usual centre) needs no turn: only the position.
  const bool origin = local.x == 0 && local.y == 0 && local.z == 0;
  Vec3 inParent = origin ? localPosition_ + local
                  : Plain(localRotation_, localScale_)
                      ? localPosition_ + local
                      : localPosition_ + localRotation_ * Scale(localScale_, local);
  return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

// Undoes TransformPoint from the root down, so the parents' part comes first. In the example
// there, 7 - 1 = 6, halved to 3. An axis with scale 0 has no inverse and gives 0.
Vec3 Entity::InverseTransformPoint(Vec3 world) const {
  Vec3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
  if (Plain(localRotation_, localScale_)) return inParent - localPosition_;
  Vec3 v = localRotation_.Inverse() * (inParent - localPosition_);
  auto inv = [](float s) { return s != 0 ? 1.0f / s : 0.0f; };
  return Scale(v, {inv(localScale_.x), inv(localScale_.y), inv(localScale_.z)});
}

void Entity::Rotate(Vec3 eulerDegrees) {
  localRotation_ = (localRotation_ * eulerRotation(eulerDegrees)).Normalized();
  TransformChanged();
}

// Multiplying on the right turns about the entity's own axes as they stand now, not the parent's.
void Entity::Rotate(Vec3 axis, float degrees) {
  localRotation_ = (localRotation_ * Quat::AngleAxis(degrees, axis)).Normalized();
  TransformChanged();
}

Component& Entity::AddComponent(const ComponentType& type) {
  // Requirements go in first, with their own requirements, so they are already on the entity when
  // this component is created.
  for (const ComponentType* required : type.requires_)
    if (!GetComponent(*required)) AddComponent(*required);
  if (!type.create) throw EngineError("component type " + type.name + " cannot be made");
  return AddComponent(type.create(), type);
}

Component& Entity::AddComponent(std::unique_ptr<Component> component, const ComponentType& type) {
  Component& c = *component;
  // The owner and type are set before CreateComponent, so they can already be used while the
  // component is being created.
  c.entity_ = this;
  c.type_ = &type;
  components_.push_back(std::move(component));
  if (realized_) {
    world_->CreateComponent(c);
    if (activeInHierarchy_ && c.enabled_ && !c.active_) world_->EnableComponent(c);
  }
  return c;
}

Component* Entity::GetComponent(const ComponentType& type) const {
  for (const auto& c : components_) {
    const Component& component = *c;
    // The typeid comparison is exact, so a component of a derived type does not match its base;
    // the first match in order of addition wins.
    if (c->type_ == &type || (type.cppType && typeid(component) == *type.cppType)) return c.get();
  }
  return nullptr;
}

}  // namespace sw
