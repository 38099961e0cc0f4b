#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/io/nrbf/Value.h"

namespace sw::nrbf {

struct Member {
  std::string name;
  TypeRef type;
  bool operator==(const Member&) const = default;
};

/// The layout of a class: shared by every object of that type, as the format's ClassWithId
/// records share the layout of the first object written.
struct ClassInfo {
  std::string name;     // full type name, with generic arguments ("...List`1[[...]]")
  std::string library;  // full library name; empty for the system library
  std::vector<Member> members;

  /// Index of the member called name, or -1.
  int Find(std::string_view memberName) const;
  bool operator==(const ClassInfo&) const = default;
};

struct StringObject {
  std::string value;  // UTF-8
};

struct ClassObject {
  std::shared_ptr<const ClassInfo> info;
  std::vector<Value> values;  // one per member of info, in its order
  /// A value type (a struct such as a key/value pair) is written in place where a typed member or
  /// element holds it, not as a record of its own.
  bool valueType = false;
};

/// A single-dimension array with a lower bound of zero.
struct ArrayObject {
  TypeRef elementType;
  std::vector<Value> elements;
};

using Object = std::variant<StringObject, ClassObject, ArrayObject>;

/// An object graph: what one serialized stream holds. Objects are addressed by their index; the
/// order of `objects` says nothing about the order in a file.
struct Graph {
  std::vector<Object> objects;
  ObjectId root = 0;

  ObjectId Add(Object object);
};

/// True when a member or element declared as `declared` may refer to target: strings to string
/// members, arrays of the declared element type to array members, any non-string to classes.
bool Accepts(const TypeRef& declared, const Object& target);

/// True when some object reaches itself through references. Iterative: no recursion depth
/// limit applies.
bool HasCycle(const Graph& graph);

/// The objects a class or array refers to directly; null for a string.
const std::vector<Value>* ValuesOf(const Object& object);

}  // namespace sw::nrbf
