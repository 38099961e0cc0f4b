#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/io/nrbf/Graph.h"

namespace sw::nrbf {

/// The system library as .NET Framework names it; SystemClass types belong to it.
inline constexpr std::string_view kSystemLibrary =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

/// The assembly-qualified name of a type, as generic arguments spell it
/// ("System.String, mscorlib, Version=...").
std::string QualifiedName(const TypeRef& type);
/// A generic instantiation's full name: definition ("System.Collections.Generic.List`1")
/// followed by each argument's qualified name in double brackets.
std::string GenericName(std::string_view definition, std::initializer_list<TypeRef> arguments);
/// The type a member of type element[] is declared with.
TypeRef ArrayTypeOf(const TypeRef& element);

/// Builds a `Graph` for the writer, with the system collections in the form BinaryFormatter
/// gives them. Equal texts share one string object, as interned strings do; all dictionaries
/// with the same key type share one comparer object, as they share the default comparer.
class GraphBuilder {
 public:
  /// A reference to the string object holding text.
  Value String(std::string_view text);
  /// A class object of layout info (shared by every object of that type) with its values.
  ObjectId AddClass(std::shared_ptr<const ClassInfo> info, std::vector<Value> values,
                    bool valueType = false);
  ObjectId AddArray(TypeRef elementType, std::vector<Value> elements);

  /// The declared type of a System.Collections.Generic.Dictionary`2 member.
  static TypeRef DictionaryType(const TypeRef& key, const TypeRef& value);
  /// A Dictionary`2 holding pairs in their order. An empty one is written as a dictionary that
  /// never held anything: hash size 0 and no "KeyValuePairs" member.
  ObjectId AddDictionary(const TypeRef& key, const TypeRef& value,
                         const std::vector<std::pair<Value, Value>>& pairs);

  /// The declared type of a System.Collections.Generic.List`1 member.
  static TypeRef ListType(const TypeRef& element);
  /// A List`1 holding items, with the capacity a list grown by adding them has (0, then 4,
  /// doubling).
  ObjectId AddList(const TypeRef& element, const std::vector<Value>& items);
  /// A List`1 with an explicit capacity (at least items.size()); the slots past the count are
  /// null.
  ObjectId AddList(const TypeRef& element, const std::vector<Value>& items, std::size_t capacity);

  /// The finished graph, rooted at root. The builder is left empty.
  Graph Finish(ObjectId root);

 private:
  std::shared_ptr<const ClassInfo> Layout(const std::string& key,
                                          const std::function<ClassInfo()>& make);
  ObjectId Comparer(const TypeRef& key);

  Graph graph_;
  std::map<std::string, ObjectId, std::less<>> strings_;
  std::map<std::string, ObjectId> comparers_;  // by key type name
  std::map<std::string, std::shared_ptr<const ClassInfo>> layouts_;
};

}  // namespace sw::nrbf
