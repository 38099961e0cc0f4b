#pragma once

// Base of every behaviour attached to an entity.
//
// Lifecycle moments, each called by the engine with errors isolated:
//   OnCreate      once, when the component is made or loaded (whether or not
//                 its entity is active); the other components of a scene or
//                 copy exist, but none has had OnEnable yet.
//   OnEnable      each time it becomes active in the scene.
//   OnStart       once, before its first physics-step or frame handler.
//   OnPhysicsStep each fixed physics step, before the simulation.
//   OnFrame       each frame, after the physics steps.
//   OnLateFrame   each frame, after the timed routines.
//   OnTriggerEnter/Exit when another collider starts or stops overlapping.
//   OnDisable     each time it stops being active (also before destruction).
//   OnDestroy     once, just before it is freed.
//
// Not a lifecycle moment: OnPrepare runs once on each component of a copy
// built ahead of need (World::PrepareCopy, while a level loads), in no scene,
// its fields copied. It may only reserve the room the component's later
// moments fill, so that placing the copy allocates nothing; it must not change
// what the component does.

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace sw {

class Collider;
class Entity;
class World;
struct TimeState;

class Component : public Object {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  ~Component() override = default;

  Entity& GetEntity() const { return *entity_; }
  World& GetWorld() const;
  const TimeState& Time() const;
  const ComponentType& Type() const { return *type_; }
  /// The type's description, or null before the component is on an entity.
  const ComponentType* TypeIfKnown() const { return type_; }

  /// The component's own flag; it acts only while also its entity is active.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  /// Enabled and on an entity active in the scene.
  bool IsActiveAndEnabled() const { return active_; }

  template <class T>
  T* GetComponent() const;

  /// Starts a routine owned by this component and runs its first step now.
  /// Throws when the component is not active (an inactive entity runs none).
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  virtual void OnPrepare() {}
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  virtual void OnPhysicsStep() {}
  virtual void OnFrame() {}
  virtual void OnLateFrame() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class Entity;
  friend class World;
  friend class RoutineScheduler;

  Entity* entity_ = nullptr;
  const ComponentType* type_ = nullptr;
  bool enabled_ = true;
  bool active_ = false;
  bool created_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  // Positions in the world's dispatch lists, or -1.
  int32_t frameSlot_ = -1, physicsSlot_ = -1, lateSlot_ = -1;
  // Scheduler entries owned by this component. Most components own none or a
  // few, held in place, so that a copy starting its routines allocates nothing;
  // the pool's many delayed returns go on in a list.
  class RoutineList {
   public:
    size_t size() const { return size_; }
    uint32_t& operator[](size_t i) { return i < kInPlace ? inPlace_[i] : more_[i - kInPlace]; }
    uint32_t back() const { return size_ <= kInPlace ? inPlace_[size_ - 1] : more_.back(); }
    void push_back(uint32_t entry) {
      if (size_ < kInPlace)
        inPlace_[size_] = entry;
      else
        more_.push_back(entry);
      ++size_;
    }
    void pop_back() {
      if (size_ > kInPlace) more_.pop_back();
      --size_;
    }

   private:
    static constexpr size_t kInPlace = 4;
    uint32_t inPlace_[kInPlace] = {};
    uint32_t size_ = 0;
    std::vector<uint32_t> more_;
  };
  RoutineList routines_;
};

namespace detail {
template <class T, class M>
constexpr bool Overrides(M T::*) {
  return !std::is_same_v<T, Component>;
}
}  // namespace detail

namespace detail {
/// Whether components of each described type are T's: one dynamic cast per
/// type, the first time one is met, in place of one per look-up (a cast that
/// fails compares type names along the hierarchy).
template <class T>
struct IsAMemo {
  static inline std::vector<uint8_t> answers;  // by ComponentType::index: 0 unknown, 1 yes, 2 no
};
}  // namespace detail

/// `c` as a T, or null; what `dynamic_cast<T*>` gives.
template <class T>
T* ComponentAs(Component* c) {
  if constexpr (std::is_base_of_v<Component, T>) {
    const ComponentType* type = c->TypeIfKnown();
    if (!type) return dynamic_cast<T*>(c);
    std::vector<uint8_t>& answers = detail::IsAMemo<std::remove_cv_t<T>>::answers;
    if (type->index < answers.size() && answers[type->index] != 0)
      return answers[type->index] == 1 ? static_cast<T*>(c) : nullptr;
    T* t = dynamic_cast<T*>(c);
    if (type->index >= answers.size()) answers.resize(type->index + 1, 0);
    answers[type->index] = t ? 1 : 2;
    return t;
  } else {
    return dynamic_cast<T*>(c);
  }
}

template <class T>
ComponentType& TypeOf() {
  static_assert(std::is_base_of_v<Component, T>);
  static ComponentType type = [] {
    ComponentType t;
    t.name = ShortTypeName(typeid(T));
    t.cppType = &typeid(T);
    t.index = NextComponentTypeIndex();
    if (detail::Overrides(&T::OnFrame)) t.handlers |= kHandlesFrame;
    if (detail::Overrides(&T::OnPhysicsStep)) t.handlers |= kHandlesPhysicsStep;
    if (detail::Overrides(&T::OnLateFrame)) t.handlers |= kHandlesLateFrame;
    if constexpr (requires { T::kComponentCategories; }) t.categories = T::kComponentCategories;
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
      t.create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
    }
    // A type lists the components it cannot work without in a static
    // `DeclareRequirements(std::vector<const ComponentType*>&)`.
    if constexpr (requires(std::vector<const ComponentType*> & v) { T::DeclareRequirements(v); }) {
      T::DeclareRequirements(t.requires_);
    }
    return t;
  }();
  return type;
}

}  // namespace sw
