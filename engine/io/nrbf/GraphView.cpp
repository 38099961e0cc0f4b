/*
 * Narrows the values of a parsed graph to class objects, strings, arrays, pairs and spans, and
 * reports a wrong kind through Mismatch, which words the error with Describe. Dictionary and List
 * are built on the simpler accessors and extend the caller's path as they descend, so an error
 * names the exact inner value. The view holds the graph by reference and hands out pointers,
 * references and spans into it, so the graph must outlive them and stay unchanged while they are
 * used.
 */
#include "engine/io/nrbf/GraphView.h"

namespace sw::nrbf {

std::string GraphView::Describe(const Value& value) const {
  if (std::holds_alternative<Null>(value)) return "null";
  if (const auto* ref = std::get_if<Ref>(&value)) {
    // The accessors fall through to Mismatch when an id is out of range, so this must cope with
    // such a Ref while the error text is built.
    if (ref->id >= graph_.objects.size()) return "a missing object";
    const Object& o = graph_.objects[ref->id];
    if (std::holds_alternative<StringObject>(o)) return "a string";
    if (const auto* c = std::get_if<ClassObject>(&o))
      return "an object of class '" + c->info->name + "'";
    return "an array";
  }
  return std::string(PrimitiveTypeName(PrimitiveTypeOf(value)));
}

void GraphView::Mismatch(std::string_view what, std::string_view expected,
                         const Value& found) const {
  throw FormatError(std::string(what) + ": expected " + std::string(expected) + ", found " +
                    Describe(found));
}

const ClassObject& GraphView::Class(const Value& value, std::string_view what) const {
  // An id past the end of the objects and an object of another kind both drop to the Mismatch
  // call, which tells them apart.
  if (const auto* ref = std::get_if<Ref>(&value);
      ref != nullptr && ref->id < graph_.objects.size()) {
    if (const auto* c = std::get_if<ClassObject>(&graph_.objects[ref->id])) return *c;
  }
  Mismatch(what, "a class object", value);
}

const std::string* GraphView::StringOrNull(const Value& value, std::string_view what) const {
  if (IsNull(value)) return nullptr;
  if (const auto* ref = std::get_if<Ref>(&value);
      ref != nullptr && ref->id < graph_.objects.size()) {
    if (const auto* s = std::get_if<StringObject>(&graph_.objects[ref->id])) return &s->value;
  }
  Mismatch(what, "a string", value);
}

const std::string& GraphView::String(const Value& value, std::string_view what) const {
  const std::string* s = StringOrNull(value, what);
  // StringOrNull has already refused the wrong kinds, so only a null value gets here, and the
  // message reads "found null".
  if (s == nullptr) Mismatch(what, "a string", value);
  return *s;
}

const ArrayObject* GraphView::ArrayOrNull(const Value& value, std::string_view what) const {
  if (IsNull(value)) return nullptr;
  if (const auto* ref = std::get_if<Ref>(&value);
      ref != nullptr && ref->id < graph_.objects.size()) {
    if (const auto* a = std::get_if<ArrayObject>(&graph_.objects[ref->id])) return a;
  }
  Mismatch(what, "an array", value);
}

const Value* GraphView::FindMember(const ClassObject& object, std::string_view name) {
  const int index = object.info->Find(name);
  // Values run parallel to the members of the layout, so the index found in one is used directly
  // in the other.
  return index < 0 ? nullptr : &object.values[static_cast<std::size_t>(index)];
}

const Value& GraphView::Member(const ClassObject& object, std::string_view name,
                               std::string_view what) const {
  if (const Value* v = FindMember(object, name)) return *v;
  throw FormatError(std::string(what) + ": class '" + object.info->name + "' has no member '" +
                    std::string(name) + "'");
}

std::vector<std::pair<const Value*, const Value*>> GraphView::Dictionary(
    const Value& value, std::string_view what) const {
  std::vector<std::pair<const Value*, const Value*>> pairs;
  if (IsNull(value)) return pairs;
  const std::string path(what);
  const ClassObject& dict = Class(value, path);
  // Called only for its type check; the version number is dropped.
  Primitive<std::int32_t>(Member(dict, "Version", path), path + ".Version");
  const auto hashSize = Primitive<std::int32_t>(Member(dict, "HashSize", path), path + ".HashSize");
  // The size is checked for its sign alone and is not compared with the number of pairs.
  if (hashSize < 0)
    throw FormatError(path + ".HashSize: negative (" + std::to_string(hashSize) + ")");
  const Value& comparer = Member(dict, "Comparer", path);
  if (!IsNull(comparer)) Class(comparer, path + ".Comparer");
  const Value* entries = FindMember(dict, "KeyValuePairs");
  // A missing member and a null one both mean an empty dictionary.
  if (entries == nullptr) return pairs;
  const ArrayObject* array = ArrayOrNull(*entries, path + ".KeyValuePairs");
  if (array == nullptr) return pairs;
  pairs.reserve(array->elements.size());
  for (std::size_t i = 0; i < array->elements.size(); ++i) {
    const std::string at = path + ".KeyValuePairs[" + std::to_string(i) + "]";
    const ClassObject& pair = Class(array->elements[i], at);
    // The pointers lead into the graph's own pair objects; no key or value is copied.
    pairs.emplace_back(&Member(pair, "key", at), &Member(pair, "value", at));
  }
  return pairs;
}

std::span<const Value> GraphView::List(const Value& value, std::string_view what) const {
  if (IsNull(value)) return {};
  const std::string path(what);
  const ClassObject& list = Class(value, path);
  const auto size = Primitive<std::int32_t>(Member(list, "_size", path), path + "._size");
  // Unlike a dictionary's "Version", this member may be absent, but when present it must be an
  // Int32.
  if (const Value* version = FindMember(list, "_version")) {
    Primitive<std::int32_t>(*version, path + "._version");
  }
  const ArrayObject* items = ArrayOrNull(Member(list, "_items", path), path + "._items");
  const std::size_t capacity = items == nullptr ? 0 : items->elements.size();
  // The sign is tested first so that the cast cannot turn a negative size into a huge one. With
  // four slots, a size of 3 passes and 5 throws; with null "_items" the capacity is 0, so only a
  // size of 0 passes.
  if (size < 0 || static_cast<std::size_t>(size) > capacity) {
    throw FormatError(path + "._size: " + std::to_string(size) + " is outside the capacity of " +
                      std::to_string(capacity));
  }
  if (items == nullptr) return {};
  return std::span<const Value>(items->elements).first(static_cast<std::size_t>(size));
}

}  // namespace sw::nrbf
