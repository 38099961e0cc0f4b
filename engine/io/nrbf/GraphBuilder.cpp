/*
 * Builds an object graph in the shape .NET's own collections have when serialized, working from
 * plain keys, values and items. Type names are composed first, then used both as class names and
 * as keys to cached layouts, so objects of one type share a single ClassInfo. Strings and
 * comparers are cached as well and are referred to by id. Contents are added before the object
 * that holds them, because a reference needs an existing id. Finish hands over the graph and
 * empties the caches, whose ids belong to that graph alone.
 */
#include "engine/io/nrbf/GraphBuilder.h"

#include <array>
#include <stdexcept>

namespace sw::nrbf {
namespace {

std::string SystemTypeName(const TypeRef& type) {
  switch (type.binaryType) {
    case BinaryType::Primitive:
      return "System." + std::string(PrimitiveTypeName(type.primitive));
    case BinaryType::String:
      return "System.String";
    case BinaryType::Object:
      return "System.Object";
    case BinaryType::ObjectArray:
      return "System.Object[]";
    case BinaryType::StringArray:
      return "System.String[]";
    case BinaryType::PrimitiveArray:
      return "System." + std::string(PrimitiveTypeName(type.primitive)) + "[]";
    case BinaryType::SystemClass:
    case BinaryType::Class:
      return type.className;
  }
  return {};
}

/// The bucket count a .NET hash map has after count insertions into an empty one: 3 at the
/// first, then the smallest listed prime of at least twice the old size whenever it fills up.
std::int32_t HashSizeFor(std::size_t count) {
  // Must stay in ascending order, since the first entry that is large enough is taken.
  static constexpr std::array<std::int32_t, 34> kPrimes = {
      3,    7,    11,   17,   23,   29,   37,   47,   59,   71,  89,  107,
      131,  163,  197,  239,  293,  353,  431,  521,  631,  761, 919, 1103,
      1327, 1597, 1931, 2333, 2801, 3371, 4049, 4861, 5839, 7013};
  auto getPrime = [](std::int64_t min) -> std::int64_t {
    for (std::int32_t p : kPrimes) {
      if (p >= min) return p;
    }
    // Past the table, odd numbers are tried by trial division; `min | 1` makes an even start odd.
    // Primes one above a multiple of 101 are passed over, as .NET does for its hash tables.
    for (std::int64_t candidate = min | 1;; candidate += 2) {
      bool prime = true;
      for (std::int64_t d = 3; d * d <= candidate; d += 2) {
        if (candidate % d == 0) {
          prime = false;
          break;
        }
      }
      if (prime && (candidate - 1) % 101 != 0) return candidate;
    }
  };
  if (count == 0) return 0;
  // For 10 entries the size goes 3, then 7 (first prime from 6), then 17 (first from 14), where it
  // stops. Growing step by step matters: asking directly for a prime of at least 10 would give 11.
  std::int64_t size = 3;
  while (size < static_cast<std::int64_t>(count)) size = getPrime(2 * size);
  return static_cast<std::int32_t>(size);
}

}  // namespace

// Only a Class type carries its own library; every other kind is attributed to the system library.
std::string QualifiedName(const TypeRef& type) {
  const std::string_view library =
      type.binaryType == BinaryType::Class ? std::string_view(type.library) : kSystemLibrary;
  return SystemTypeName(type) + ", " + std::string(library);
}

// Each argument gets its own brackets inside the outer pair, because its qualified name contains a
// comma: a string argument yields "[[System.String, library]]". An argument that is itself generic
// brings its complete nested name along.
std::string GenericName(std::string_view definition, std::initializer_list<TypeRef> arguments) {
  std::string name(definition);
  name += '[';
  bool first = true;
  for (const auto& argument : arguments) {
    if (!first) name += ',';
    first = false;
    name += '[' + QualifiedName(argument) + ']';
  }
  name += ']';
  return name;
}

// Primitives, strings and plain objects have dedicated array kinds; an array of anything else is a
// class named after its element plus "[]". The default branch also handles arrays of arrays, so a
// string array as element gives "System.String[][]".
TypeRef ArrayTypeOf(const TypeRef& element) {
  switch (element.binaryType) {
    case BinaryType::Primitive:
      return TypeRef::ArrayOf(element.primitive);
    case BinaryType::String:
      return {BinaryType::StringArray, PrimitiveType::None, {}, {}};
    case BinaryType::Object:
      return {BinaryType::ObjectArray, PrimitiveType::None, {}, {}};
    case BinaryType::Class:
      return TypeRef::Class(element.className + "[]", element.library);
    default:
      return TypeRef::SystemClass(SystemTypeName(element) + "[]");
  }
}

// Equal texts share one StringObject, so a repeated string costs only another reference.
Value GraphBuilder::String(std::string_view text) {
  const auto it = strings_.find(text);
  if (it != strings_.end()) return Ref{it->second};
  const ObjectId id = graph_.Add(StringObject{std::string(text)});
  strings_.emplace(std::string(text), id);
  return Ref{id};
}

ObjectId GraphBuilder::AddClass(std::shared_ptr<const ClassInfo> info, std::vector<Value> values,
                                bool valueType) {
  // Values are matched to members by position, so the counts must agree. Their types are not
  // compared with the declared ones.
  if (info == nullptr || info->members.size() != values.size()) {
    throw std::invalid_argument("GraphBuilder: values do not match the class layout");
  }
  return graph_.Add(ClassObject{std::move(info), std::move(values), valueType});
}

ObjectId GraphBuilder::AddArray(TypeRef elementType, std::vector<Value> elements) {
  return graph_.Add(ArrayObject{std::move(elementType), std::move(elements)});
}

// `make` runs only the first time a key is seen, and later calls get the same pointer. The key
// must therefore differ whenever the members do, even if the class name is the same.
std::shared_ptr<const ClassInfo> GraphBuilder::Layout(const std::string& key,
                                                      const std::function<ClassInfo()>& make) {
  auto& slot = layouts_[key];
  if (slot == nullptr) slot = std::make_shared<const ClassInfo>(make());
  return slot;
}

// Dictionaries with the same key type share one comparer object, which has no members.
ObjectId GraphBuilder::Comparer(const TypeRef& key) {
  const std::string name =
      GenericName("System.Collections.Generic.GenericEqualityComparer`1", {key});
  const auto it = comparers_.find(name);
  if (it != comparers_.end()) return it->second;
  auto info = Layout(name, [&] { return ClassInfo{name, {}, {}}; });
  const ObjectId id = AddClass(std::move(info), {});
  comparers_.emplace(name, id);
  return id;
}

TypeRef GraphBuilder::DictionaryType(const TypeRef& key, const TypeRef& value) {
  return TypeRef::SystemClass(GenericName("System.Collections.Generic.Dictionary`2", {key, value}));
}

ObjectId GraphBuilder::AddDictionary(const TypeRef& key, const TypeRef& value,
                                     const std::vector<std::pair<Value, Value>>& pairs) {
  const std::string name = DictionaryType(key, value).className;
  const std::string comparerName =
      GenericName("System.Collections.Generic.GenericEqualityComparer`1", {key});
  const TypeRef pairType =
      TypeRef::SystemClass(GenericName("System.Collections.Generic.KeyValuePair`2", {key, value}));
  const bool filled = !pairs.empty();
  // An empty dictionary has no KeyValuePairs member, so one class name has two layouts. The suffix
  // keeps their cache entries apart and never reaches the class name.
  auto info = Layout(name + (filled ? "" : "|never filled"), [&] {
    ClassInfo c{name, {}, {}};
    c.members.push_back({"Version", TypeRef::Of(PrimitiveType::Int32)});
    c.members.push_back({"Comparer", TypeRef::SystemClass(comparerName)});
    c.members.push_back({"HashSize", TypeRef::Of(PrimitiveType::Int32)});
    if (filled) c.members.push_back({"KeyValuePairs", ArrayTypeOf(pairType)});
    return c;
  });
  // The order must follow the members pushed above. Two pairs give Version 2 and HashSize 3.
  std::vector<Value> values = {static_cast<std::int32_t>(pairs.size()), Ref{Comparer(key)},
                               HashSizeFor(pairs.size())};
  if (filled) {
    auto pairInfo = Layout(pairType.className, [&] {
      return ClassInfo{pairType.className, {}, {{"key", key}, {"value", value}}};
    });
    std::vector<Value> elements;
    elements.reserve(pairs.size());
    for (const auto& [k, v] : pairs) {
      // Marked as a value type so that the pair is written in place within the array rather than
      // as its own record.
      elements.push_back(Ref{AddClass(pairInfo, {k, v}, /*valueType=*/true)});
    }
    values.push_back(Ref{AddArray(pairType, std::move(elements))});
  }
  return AddClass(std::move(info), std::move(values));
}

TypeRef GraphBuilder::ListType(const TypeRef& element) {
  return TypeRef::SystemClass(GenericName("System.Collections.Generic.List`1", {element}));
}

// Picks the capacity a .NET list reaches by adding items singly: 0 when empty, otherwise 4 doubled
// until the items fit, so 5 items give 8.
ObjectId GraphBuilder::AddList(const TypeRef& element, const std::vector<Value>& items) {
  std::size_t capacity = 0;
  if (!items.empty()) {
    capacity = 4;
    while (capacity < items.size()) capacity *= 2;
  }
  return AddList(element, items, capacity);
}

ObjectId GraphBuilder::AddList(const TypeRef& element, const std::vector<Value>& items,
                               std::size_t capacity) {
  if (capacity < items.size())
    throw std::invalid_argument("GraphBuilder: list capacity below count");
  const std::string name = ListType(element).className;
  auto info = Layout(name, [&] {
    return ClassInfo{name,
                     {},
                     {{"_items", ArrayTypeOf(element)},
                      {"_size", TypeRef::Of(PrimitiveType::Int32)},
                      {"_version", TypeRef::Of(PrimitiveType::Int32)}}};
  });
  std::vector<Value> slots = items;
  // The backing array is as long as the capacity, so unused slots need a filler: the type's
  // default for primitives, null for everything else. Three items at capacity 4 leave one such
  // slot.
  slots.resize(capacity, element.binaryType == BinaryType::Primitive
                             ? DefaultValue(element.primitive)
                             : Value{Null{}});
  const ObjectId array = AddArray(element, std::move(slots));
  const auto count = static_cast<std::int32_t>(items.size());
  // The count serves as both _size and _version, as if each item had been added once.
  return AddClass(std::move(info), {Ref{array}, count, count});
}

Graph GraphBuilder::Finish(ObjectId root) {
  Graph graph = std::move(graph_);
  graph.root = root;
  // The ids in the caches index the graph just moved out. Were they kept, a later String call
  // could return a reference to an object absent from the next graph.
  graph_ = {};
  strings_.clear();
  comparers_.clear();
  layouts_.clear();
  return graph;
}

}  // namespace sw::nrbf
