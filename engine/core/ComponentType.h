#pragma once

// Run-time description of a component type: its name, which lifecycle
// handlers it overrides (so the frame loop only visits components that have
// work), how to make one, and, once the type is registered for scene data,
// how to copy its fields into a copy with references re-pointed.

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace sw {

class Component;
class Object;

/// Maps objects of a copied template to their counterparts in the copy.
class CloneMap {
 public:
  void Add(const Object* original, Object* copy) { pairs_.push_back({original, copy}); }
  /// Sorts the pairs; call once all are added, before `Map`.
  void Seal();
  /// The copy of `original`, or `original` itself when it lies outside the template.
  Object* Map(const Object* original) const;

 private:
  struct Pair {
    const Object* original;
    Object* copy;
  };
  std::vector<Pair> pairs_;
};

enum HandlerBits : uint32_t {
  kHandlesFrame = 1u << 0,
  kHandlesPhysicsStep = 1u << 1,
  kHandlesLateFrame = 1u << 2,
};

struct ComponentType {
  std::string name;
  uint32_t handlers = 0;
  const std::type_info* cppType = nullptr;
  /// Kinds this type belongs to, from a static `kComponentCategories` of the
  /// type or a base (derived types inherit it), so that a system tells its
  /// kinds of component apart by a mask test where a cast would compare type
  /// names. The floor that declares a kind allots its bit (engine/widgets: the
  /// low byte).
  uint32_t categories = 0;
  /// A number of its own among the types described so far (from 0), for
  /// tables kept per type.
  uint32_t index = 0;
  std::unique_ptr<Component> (*create)() = nullptr;
  /// Copies the registered fields of `from` into `to`, re-pointing references
  /// through `map`. Null until the type is registered for scene data; then a
  /// copy keeps only construction defaults.
  void (*copyFields)(Component& to, const Component& from, const CloneMap& map) = nullptr;
  /// Component types that must be on the same entity; added when missing.
  std::vector<const ComponentType*> requires_;
};

/// The demangled, namespace-free name of a C++ type.
std::string ShortTypeName(const std::type_info& info);
/// The next `ComponentType::index`.
uint32_t NextComponentTypeIndex();

template <class T>
ComponentType& TypeOf();

}  // namespace sw
