#pragma once

// Type-erased descriptions of the C++ types that scene data can hold.
//
// `ValueTypeOf<T>()` is made once per type from `ValueTraits<T>` and knows how
// to read a JSON value into a T, write a T back as JSON, and copy a T into a
// template's copy with its references re-pointed. Scalars and math types are
// handled here; records, data assets and component references look up the
// registry at run time, so a field may name a record type registered later.
// Resolving references and event-list bindings is left to a `ValueReader`,
// naming them back to a `ValueWriter`: the same traits serve loading, dumping,
// copying and (through `ValueKind`) the schema.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/ComponentType.h"
#include "engine/core/Entity.h"
#include "engine/core/EventList.h"
#include "engine/math/Color.h"
#include "engine/math/MathHelpers.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Json.h"

namespace sw {

class Registry;
class World;
struct RecordInfo;

enum class ValueKind : uint8_t {
  Bool,
  Int,
  Float,
  Text,
  Vec2,
  Vec3,
  Quat,
  Color,
  List,      // std::vector
  Array,     // std::array, fixed length
  Map,       // std::map / std::unordered_map keyed by text
  Optional,  // std::optional: null when absent
  Record,
  EntityRef,
  ComponentRef,
  DataAsset,
  Events,
};

/// A value that does not fit its field. `where` grows as the error unwinds
/// through lists and records ("[2].delay"), so the message names the spot.
class ValueError : public std::runtime_error {
 public:
  explicit ValueError(const std::string& what) : std::runtime_error(what) {}
  ValueError(std::string where, const std::string& what)
      : std::runtime_error(what), where_(std::move(where)) {}
  const std::string& Where() const { return where_; }
  /// Rethrows with `prefix` put before the current spot.
  [[noreturn]] void Rethrow(const std::string& prefix) const {
    throw ValueError(prefix + where_, what());
  }

 private:
  std::string where_;
};

/// What a reference in scene data may name: an entity, or a component of a
/// C++ type (or derived from it).
struct ReferenceTarget {
  bool entity = true;
  const std::type_info* type = nullptr;
  bool (*accepts)(const Object*) = nullptr;
};

/// Resolves what a file names while it is read.
class ValueReader {
 public:
  virtual ~ValueReader() = default;
  virtual const Registry& GetRegistry() const = 0;
  /// The object a reference names, or null for JSON null; throws ValueError.
  virtual Object* ResolveReference(const Json& value, const ReferenceTarget& target) = 0;
  virtual std::shared_ptr<void> ResolveDataAsset(const Json& value, const RecordInfo& asset) = 0;
  virtual void BindEvents(EventList& list, const Json& value) = 0;
  /// The world the values are read for; null where no world is at hand (edits in the
  /// inspector), and then the checks that need one are skipped.
  virtual World* GetWorld() { return nullptr; }
};

/// Names objects back as scene data when state is written out.
class ValueWriter {
 public:
  virtual ~ValueWriter() = default;
  virtual const Registry& GetRegistry() const = 0;
  virtual Json ReferenceName(const Object* target, bool entity) = 0;
  virtual Json DataAssetName(const void* asset, const RecordInfo& type) = 0;
  virtual Json Events(const EventList& list) = 0;
};

struct ValueType {
  ValueKind kind = ValueKind::Bool;
  const std::type_info* cppType = nullptr;
  /// Lists, arrays and maps: the element type. Arrays: their length.
  const ValueType* element = nullptr;
  size_t length = 0;
  /// Records and data assets: the record's C++ type; component references:
  /// the component's C++ type.
  const std::type_info* target = nullptr;
  /// Component references: whether an object is of the referenced type.
  bool (*accepts)(const Object*) = nullptr;

  void (*read)(void* value, const Json& json, ValueReader& reader) = nullptr;
  Json (*write)(const void* value, ValueWriter& writer) = nullptr;
  /// Assigns `from` to `to`, then re-points references into a copied tree.
  void (*copy)(void* to, const void* from, const CloneMap& map) = nullptr;
  /// Re-points references in place after a copy; null for types that hold none.
  void (*repoint)(void* value, const CloneMap& map) = nullptr;
};

template <class T>
const ValueType& ValueTypeOf();

// Generic record and data-asset access, implemented beside the registry.
const RecordInfo* FindRecordInfo(const std::type_info& type);
/// Whether a record type is a designers' data asset (else a plain record).
bool IsDataAsset(const RecordInfo& info);
void ReadRecord(void* record, const RecordInfo& info, const Json& json, ValueReader& reader);
Json WriteRecord(const void* record, const RecordInfo& info, ValueWriter& writer);
void RepointRecord(void* record, const RecordInfo& info, const CloneMap& map);
[[noreturn]] void ThrowUnregistered(const std::type_info& type, const char* what);

namespace detail {

[[noreturn]] inline void Expected(const char* what, const Json& got) {
  throw ValueError(std::string("expected ") + what + ", got " + JsonExcerpt(got));
}

inline float ReadFloat(const Json& j) {
  if (j.is_string())
    if (std::optional<float> f = NonFiniteFloat(j.get_ref<const std::string&>())) return *f;
  if (!j.is_number()) Expected("a number", j);
  double d = j.get<double>();
  if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
    throw ValueError("number " + JsonExcerpt(j) + " is out of range for a 32-bit float");
  return static_cast<float>(d);
}

inline void ReadFloats(const Json& j, float* out, size_t n, const char* what) {
  if (!j.is_array() || j.size() != n) Expected(what, j);
  for (size_t i = 0; i < n; ++i) {
    try {
      out[i] = ReadFloat(j[i]);
    } catch (const ValueError& e) {
      e.Rethrow("[" + std::to_string(i) + "]");
    }
  }
}

template <class T>
inline constexpr bool kAlwaysFalse = false;

}  // namespace detail

/// Describes how a C++ field type reads, writes and copies. The primary
/// template covers registered records (plain structs).
template <class T>
struct ValueTraits {
  static_assert(std::is_class_v<T> && std::is_default_constructible_v<T> &&
                    std::is_copy_assignable_v<T>,
                "this field type is not supported by scene data");
  static constexpr ValueKind kind = ValueKind::Record;
  static constexpr bool kMayReference = true;
  static const RecordInfo& Info() {
    const RecordInfo* info = FindRecordInfo(typeid(T));
    if (!info) ThrowUnregistered(typeid(T), "a record");
    return *info;
  }
  static void Read(T& v, const Json& j, ValueReader& r) { ReadRecord(&v, Info(), j, r); }
  static Json Write(const T& v, ValueWriter& w) { return WriteRecord(&v, Info(), w); }
  static void Repoint(T& v, const CloneMap& map) {
    if (const RecordInfo* info = FindRecordInfo(typeid(T))) RepointRecord(&v, *info, map);
  }
};

template <>
struct ValueTraits<bool> {
  static constexpr ValueKind kind = ValueKind::Bool;
  static constexpr bool kMayReference = false;
  static void Read(bool& v, const Json& j, ValueReader&) {
    if (!j.is_boolean()) detail::Expected("true or false", j);
    v = j.get<bool>();
  }
  static Json Write(const bool& v, ValueWriter&) { return v; }
};

template <>
struct ValueTraits<int32_t> {
  static constexpr ValueKind kind = ValueKind::Int;
  static constexpr bool kMayReference = false;
  static void Read(int32_t& v, const Json& j, ValueReader&) {
    double d = 0;
    if (j.is_number_integer() || j.is_number_unsigned()) {
      d = j.is_number_unsigned() ? static_cast<double>(j.get<uint64_t>())
                                 : static_cast<double>(j.get<int64_t>());
    } else if (j.is_number_float() && std::trunc(j.get<double>()) == j.get<double>()) {
      d = j.get<double>();
    } else {
      detail::Expected("an integer", j);
    }
    if (d < std::numeric_limits<int32_t>::min() || d > std::numeric_limits<int32_t>::max())
      throw ValueError("integer " + JsonExcerpt(j) + " is out of range for a 32-bit integer");
    v = static_cast<int32_t>(d);
  }
  static Json Write(const int32_t& v, ValueWriter&) { return v; }
};

template <>
struct ValueTraits<float> {
  static constexpr ValueKind kind = ValueKind::Float;
  static constexpr bool kMayReference = false;
  static void Read(float& v, const Json& j, ValueReader&) { v = detail::ReadFloat(j); }
  static Json Write(const float& v, ValueWriter&) { return FloatJson(v); }
};

template <>
struct ValueTraits<std::string> {
  static constexpr ValueKind kind = ValueKind::Text;
  static constexpr bool kMayReference = false;
  static void Read(std::string& v, const Json& j, ValueReader&) {
    if (!j.is_string()) detail::Expected("a string", j);
    v = j.get<std::string>();
  }
  static Json Write(const std::string& v, ValueWriter&) { return v; }
};

template <>
struct ValueTraits<Vec2> {
  static constexpr ValueKind kind = ValueKind::Vec2;
  static constexpr bool kMayReference = false;
  static void Read(Vec2& v, const Json& j, ValueReader&) {
    float f[2];
    detail::ReadFloats(j, f, 2, "a list of 2 numbers [x, y]");
    v = {f[0], f[1]};
  }
  static Json Write(const Vec2& v, ValueWriter&) {
    return Json::array({FloatJson(v.x), FloatJson(v.y)});
  }
};

template <>
struct ValueTraits<Vec3> {
  static constexpr ValueKind kind = ValueKind::Vec3;
  static constexpr bool kMayReference = false;
  static void Read(Vec3& v, const Json& j, ValueReader&) {
    float f[3];
    detail::ReadFloats(j, f, 3, "a list of 3 numbers [x, y, z]");
    v = {f[0], f[1], f[2]};
  }
  static Json Write(const Vec3& v, ValueWriter&) {
    return Json::array({FloatJson(v.x), FloatJson(v.y), FloatJson(v.z)});
  }
};

/// Rotations are written by hand as Euler degrees [x, y, z]; four numbers are
/// a quaternion [x, y, z, w], which is what state dumps write, so a dump reads
/// back bit for bit.
template <>
struct ValueTraits<Quat> {
  static constexpr ValueKind kind = ValueKind::Quat;
  static constexpr bool kMayReference = false;
  static void Read(Quat& v, const Json& j, ValueReader&) {
    float f[4];
    if (j.is_array() && j.size() == 4) {
      detail::ReadFloats(j, f, 4, "");
      v = {f[0], f[1], f[2], f[3]};
      return;
    }
    detail::ReadFloats(j, f, 3, "Euler degrees [x, y, z] or a quaternion [x, y, z, w]");
    v = eulerRotation(Vec3{f[0], f[1], f[2]});
  }
  static Json Write(const Quat& v, ValueWriter&) {
    return Json::array({FloatJson(v.x), FloatJson(v.y), FloatJson(v.z), FloatJson(v.w)});
  }
};

template <>
struct ValueTraits<Color> {
  static constexpr ValueKind kind = ValueKind::Color;
  static constexpr bool kMayReference = false;
  static void Read(Color& v, const Json& j, ValueReader&) {
    float f[4] = {0, 0, 0, 1};
    if (j.is_array() && j.size() == 3)
      detail::ReadFloats(j, f, 3, "");
    else
      detail::ReadFloats(j, f, 4, "a colour [r, g, b] or [r, g, b, a]");
    v = {f[0], f[1], f[2], f[3]};
  }
  static Json Write(const Color& v, ValueWriter&) {
    return Json::array({FloatJson(v.r), FloatJson(v.g), FloatJson(v.b), FloatJson(v.a)});
  }
};

template <class E>
struct ValueTraits<std::vector<E>> {
  static constexpr ValueKind kind = ValueKind::List;
  static constexpr bool kMayReference = ValueTraits<E>::kMayReference;
  using Element = E;
  static void Read(std::vector<E>& v, const Json& j, ValueReader& r) {
    if (!j.is_array()) detail::Expected("a list", j);
    std::vector<E> out(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      try {
        ValueTraits<E>::Read(out[i], j[i], r);
      } catch (const ValueError& e) {
        e.Rethrow("[" + std::to_string(i) + "]");
      }
    }
    v = std::move(out);
  }
  static Json Write(const std::vector<E>& v, ValueWriter& w) {
    Json out = Json::array();
    for (const E& e : v) out.push_back(ValueTraits<E>::Write(e, w));
    return out;
  }
  static void Repoint(std::vector<E>& v, const CloneMap& map) {
    if constexpr (ValueTraits<E>::kMayReference)
      for (E& e : v) ValueTraits<E>::Repoint(e, map);
  }
};

// std::vector<bool> packs bits; scene data keeps it as a list of booleans.
template <>
struct ValueTraits<std::vector<bool>> {
  static constexpr ValueKind kind = ValueKind::List;
  static constexpr bool kMayReference = false;
  using Element = bool;
  static void Read(std::vector<bool>& v, const Json& j, ValueReader& r) {
    if (!j.is_array()) detail::Expected("a list", j);
    std::vector<bool> out(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      bool b = false;
      try {
        ValueTraits<bool>::Read(b, j[i], r);
      } catch (const ValueError& e) {
        e.Rethrow("[" + std::to_string(i) + "]");
      }
      out[i] = b;
    }
    v = std::move(out);
  }
  static Json Write(const std::vector<bool>& v, ValueWriter&) {
    Json out = Json::array();
    for (bool b : v) out.push_back(b);
    return out;
  }
};

template <class E, size_t N>
struct ValueTraits<std::array<E, N>> {
  static constexpr ValueKind kind = ValueKind::Array;
  static constexpr bool kMayReference = ValueTraits<E>::kMayReference;
  static constexpr size_t kLength = N;
  using Element = E;
  static void Read(std::array<E, N>& v, const Json& j, ValueReader& r) {
    if (!j.is_array() || j.size() != N)
      detail::Expected(("a list of exactly " + std::to_string(N) + " elements").c_str(), j);
    for (size_t i = 0; i < N; ++i) {
      try {
        ValueTraits<E>::Read(v[i], j[i], r);
      } catch (const ValueError& e) {
        e.Rethrow("[" + std::to_string(i) + "]");
      }
    }
  }
  static Json Write(const std::array<E, N>& v, ValueWriter& w) {
    Json out = Json::array();
    for (const E& e : v) out.push_back(ValueTraits<E>::Write(e, w));
    return out;
  }
  static void Repoint(std::array<E, N>& v, const CloneMap& map) {
    if constexpr (ValueTraits<E>::kMayReference)
      for (E& e : v) ValueTraits<E>::Repoint(e, map);
  }
};

namespace detail {
template <class M>
struct MapTraits {
  using E = typename M::mapped_type;
  static constexpr ValueKind kind = ValueKind::Map;
  static constexpr bool kMayReference = ValueTraits<E>::kMayReference;
  using Element = E;
  static void Read(M& v, const Json& j, ValueReader& r) {
    if (!j.is_object()) detail::Expected("an object of named values", j);
    M out;
    for (auto it = j.begin(); it != j.end(); ++it) {
      try {
        ValueTraits<E>::Read(out[it.key()], it.value(), r);
      } catch (const ValueError& e) {
        e.Rethrow("[\"" + it.key() + "\"]");
      }
    }
    v = std::move(out);
  }
  static Json Write(const M& v, ValueWriter& w) {
    // Keys in sorted order whatever the container, so dumps are stable.
    std::vector<const typename M::value_type*> entries;
    for (const auto& entry : v) entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(),
              [](const auto* a, const auto* b) { return a->first < b->first; });
    Json out = Json::object();
    for (const auto* entry : entries) out[entry->first] = ValueTraits<E>::Write(entry->second, w);
    return out;
  }
  static void Repoint(M& v, const CloneMap& map) {
    if constexpr (ValueTraits<E>::kMayReference)
      for (auto& entry : v) ValueTraits<E>::Repoint(entry.second, map);
  }
};
}  // namespace detail

template <class E>
struct ValueTraits<std::map<std::string, E>> : detail::MapTraits<std::map<std::string, E>> {};
template <class E>
struct ValueTraits<std::unordered_map<std::string, E>>
    : detail::MapTraits<std::unordered_map<std::string, E>> {};

/// A value that may be absent: null in scene data.
template <class E>
struct ValueTraits<std::optional<E>> {
  static constexpr ValueKind kind = ValueKind::Optional;
  static constexpr bool kMayReference = ValueTraits<E>::kMayReference;
  using Element = E;
  static void Read(std::optional<E>& v, const Json& j, ValueReader& r) {
    if (j.is_null()) {
      v.reset();
      return;
    }
    E value{};
    ValueTraits<E>::Read(value, j, r);
    v = std::move(value);
  }
  static Json Write(const std::optional<E>& v, ValueWriter& w) {
    return v ? ValueTraits<E>::Write(*v, w) : Json(nullptr);
  }
  static void Repoint(std::optional<E>& v, const CloneMap& map) {
    if constexpr (ValueTraits<E>::kMayReference)
      if (v) ValueTraits<E>::Repoint(*v, map);
  }
};

/// References to an entity (a path in the same file, or {"template": name})
/// or to a component ({"entity": path, "component": type}, or a bare path for
/// the first component of the field's type on that entity).
template <class C>
struct ValueTraits<Ref<C>> {
  static_assert(std::is_base_of_v<Component, C> || std::is_same_v<C, Entity>,
                "references in scene data name an entity or a component");
  static constexpr bool kIsEntity = std::is_same_v<C, Entity>;
  static constexpr ValueKind kind = kIsEntity ? ValueKind::EntityRef : ValueKind::ComponentRef;
  static constexpr bool kMayReference = true;
  static bool Accepts(const Object* o) { return dynamic_cast<const C*>(o) != nullptr; }
  static ReferenceTarget Target() { return {kIsEntity, &typeid(C), &Accepts}; }
  static void Read(Ref<C>& v, const Json& j, ValueReader& r) {
    v.Reset(static_cast<C*>(r.ResolveReference(j, Target())));
  }
  static Json Write(const Ref<C>& v, ValueWriter& w) {
    if (!v.IsAssigned()) return nullptr;
    return w.ReferenceName(v.Get(), kIsEntity);
  }
  static void Repoint(Ref<C>& v, const CloneMap& map) {
    if (C* target = v.Get()) v.Reset(static_cast<C*>(map.Map(target)));
  }
};

/// A designers' data asset, shared by every field that names it.
template <class A>
struct ValueTraits<std::shared_ptr<A>> {
  static constexpr ValueKind kind = ValueKind::DataAsset;
  static constexpr bool kMayReference = false;
  static const RecordInfo& Info() {
    const RecordInfo* info = FindRecordInfo(typeid(A));
    if (!info) ThrowUnregistered(typeid(A), "a data asset");
    return *info;
  }
  // A plain record held by pointer (so that "none" exists and holders share
  // it) is written inline; null stands for none.
  static void Read(std::shared_ptr<A>& v, const Json& j, ValueReader& r) {
    const RecordInfo& info = Info();
    if (!IsDataAsset(info)) {
      if (j.is_null()) {
        v = nullptr;
        return;
      }
      auto made = std::make_shared<A>();
      ReadRecord(made.get(), info, j, r);
      v = std::move(made);
      return;
    }
    v = std::static_pointer_cast<A>(r.ResolveDataAsset(j, info));
  }
  static Json Write(const std::shared_ptr<A>& v, ValueWriter& w) {
    if (!v) return nullptr;
    if (!IsDataAsset(Info())) return WriteRecord(v.get(), Info(), w);
    return w.DataAssetName(v.get(), Info());
  }
};

template <>
struct ValueTraits<EventList> {
  static constexpr ValueKind kind = ValueKind::Events;
  static constexpr bool kMayReference = true;
  static void Read(EventList& v, const Json& j, ValueReader& r) { r.BindEvents(v, j); }
  static Json Write(const EventList& v, ValueWriter& w) { return w.Events(v); }
  /// A copy keeps the scene-bound actions, re-pointed, and none of the
  /// listeners that code added to the original.
  static void Repoint(EventList& v, const CloneMap& map) {
    v.RemoveAllListeners();
    for (BoundAction& a : v.MutableBound()) {
      if (Object* t = a.target.Get()) a.target.Reset(map.Map(t));
      if (auto* ref = std::get_if<Ref<Object>>(&a.argument))
        if (Object* t = ref->Get()) ref->Reset(map.Map(t));
    }
  }
};

template <class T>
const ValueType& ValueTypeOf() {
  static const ValueType type = [] {
    using Traits = ValueTraits<T>;
    ValueType t;
    t.kind = Traits::kind;
    t.cppType = &typeid(T);
    if constexpr (requires { typename Traits::Element; })
      t.element = &ValueTypeOf<typename Traits::Element>();
    if constexpr (requires { Traits::kLength; }) t.length = Traits::kLength;
    if constexpr (Traits::kind == ValueKind::Record) t.target = &typeid(T);
    if constexpr (Traits::kind == ValueKind::DataAsset)
      t.target = &typeid(typename T::element_type);
    if constexpr (Traits::kind == ValueKind::ComponentRef || Traits::kind == ValueKind::EntityRef) {
      t.target = Traits::Target().type;
      t.accepts = &Traits::Accepts;
    }
    t.read = [](void* v, const Json& j, ValueReader& r) {
      Traits::Read(*static_cast<T*>(v), j, r);
    };
    t.write = [](const void* v, ValueWriter& w) {
      return Traits::Write(*static_cast<const T*>(v), w);
    };
    t.copy = [](void* to, const void* from, const CloneMap& map) {
      T& dst = *static_cast<T*>(to);
      dst = *static_cast<const T*>(from);
      if constexpr (Traits::kMayReference) Traits::Repoint(dst, map);
    };
    if constexpr (Traits::kMayReference)
      t.repoint = [](void* v, const CloneMap& map) { Traits::Repoint(*static_cast<T*>(v), map); };
    return t;
  }();
  return type;
}

}  // namespace sw
