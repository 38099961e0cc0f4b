#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/io/nrbf/FormatError.h"
#include "engine/io/nrbf/Graph.h"

namespace sw::nrbf {

/// Checked, read-only access to a graph that came from an untrusted stream. Each accessor takes
/// `what`, the path of the value in the caller's terms ("SaveData.stats[2].name"), and throws
/// FormatError naming it when the value is not of the kind asked for. Type names are not
/// checked: members are found by name and values by kind, so any writer's naming is accepted.
class GraphView {
 public:
  explicit GraphView(const Graph& graph) : graph_(graph) {}

  Value Root() const { return Ref{graph_.root}; }
  static bool IsNull(const Value& value) { return std::holds_alternative<Null>(value); }

  const ClassObject& Class(const Value& value, std::string_view what) const;
  const std::string& String(const Value& value, std::string_view what) const;
  /// Null for a null value.
  const std::string* StringOrNull(const Value& value, std::string_view what) const;
  /// Null for a null value.
  const ArrayObject* ArrayOrNull(const Value& value, std::string_view what) const;

  /// The member called name; throws when the class has none.
  const Value& Member(const ClassObject& object, std::string_view name,
                      std::string_view what) const;
  /// The member called name, or null when the class has none.
  static const Value* FindMember(const ClassObject& object, std::string_view name);

  template <class T>
  T Primitive(const Value& value, std::string_view what) const {
    if (const T* p = std::get_if<T>(&value)) return *p;
    Mismatch(what, PrimitiveTypeName(PrimitiveTypeOf(Value{T{}})), value);
  }

  /// The (key, value) pairs of a System.Collections.Generic.Dictionary`2, in file order; none
  /// for a null dictionary. Checks "Version" and "HashSize" (Int32, hash size not negative),
  /// "Comparer" (a class object or null, of any type) and the optional "KeyValuePairs" (an array
  /// of pair objects with "key" and "value"). Duplicate keys are the caller's to refuse.
  std::vector<std::pair<const Value*, const Value*>> Dictionary(const Value& value,
                                                                std::string_view what) const;

  /// The items of a System.Collections.Generic.List`1: the first "_size" slots of "_items";
  /// none for a null list.
  std::span<const Value> List(const Value& value, std::string_view what) const;

  /// Describes a value for messages: "null", "Int32", "a string", "an array".
  std::string Describe(const Value& value) const;

 private:
  [[noreturn]] void Mismatch(std::string_view what, std::string_view expected,
                             const Value& found) const;

  const Graph& graph_;
};

}  // namespace sw::nrbf
