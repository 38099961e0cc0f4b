#pragma once

// Identity and liveness of engine objects.
//
// Every entity and component owns a slot in one handle table. A slot carries a
// generation that grows when its object dies, so a `Ref` taken earlier detects
// the death by comparing generations and never dereferences a dead pointer.
// The table lives on the main thread; objects are neither made nor destroyed
// elsewhere.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Errors.h"

namespace sw {

class Object {
 public:
  Object();
  Object(const Object&);
  Object& operator=(const Object&) { return *this; }
  virtual ~Object();

  /// Unique among every object made while the program runs; never reused.
  int64_t InstanceId() const { return instanceId_; }

  uint32_t HandleSlot() const { return slot_; }
  uint32_t HandleGeneration() const;

  /// The live object in `slot` if its generation still matches, else null.
  static Object* Resolve(uint32_t slot, uint32_t generation);

  /// Makes every reference to this object read as missing now, ahead of its
  /// destruction, so ended objects can be freed a few at a time later.
  void Retire();

 private:
  int64_t instanceId_;
  uint32_t slot_;
};

/// A checked reference to an engine object: reads as missing once the target is
/// destroyed. Dereferencing a missing reference throws `MissingReferenceError`,
/// which ends the handler that tried.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Reset(target); }
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) { Reset(other.Get()); }

  void Reset(T* target = nullptr) {
    ptr_ = target;
    if (target) {
      slot_ = target->HandleSlot();
      generation_ = target->HandleGeneration();
    } else {
      slot_ = 0;
      generation_ = 0;
    }
  }

  /// The target, or null when it was never set or has been destroyed.
  T* Get() const {
    if (!ptr_ || Object::Resolve(slot_, generation_) == nullptr) return nullptr;
    return ptr_;
  }
  /// The target; throws `MissingReferenceError` when it is missing.
  T& Checked() const {
    T* p = Get();
    if (!p)
      throw MissingReferenceError(ptr_ ? "the referenced object has been destroyed"
                                       : "the reference is not set");
    return *p;
  }
  T* operator->() const { return &Checked(); }
  T& operator*() const { return Checked(); }
  explicit operator bool() const { return Get() != nullptr; }
  /// Whether a target was ever assigned (it may have died since).
  bool IsAssigned() const { return ptr_ != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }

  /// The pointer as stored, whether or not the target still lives; for
  /// identity comparisons such as re-pointing copies, never for access.
  T* Raw() const { return ptr_; }

 private:
  T* ptr_ = nullptr;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace sw
