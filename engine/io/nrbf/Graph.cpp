/*
 * Appends objects to a graph, finds class members by name, checks whether a reference suits its
 * declared type and searches for reference cycles. Objects refer to one another by their index in
 * the graph, and Add only appends, so ids handed out earlier stay valid. The cycle search walks
 * classes and arrays alike through ValuesOf, whose null marks a string as a leaf.
 */
#include "engine/io/nrbf/Graph.h"

namespace sw::nrbf {

int ClassInfo::Find(std::string_view memberName) const {
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (members[i].name == memberName) return static_cast<int>(i);
  }
  return -1;
}

ObjectId Graph::Add(Object object) {
  objects.push_back(std::move(object));
  return static_cast<ObjectId>(objects.size() - 1);
}

bool Accepts(const TypeRef& declared, const Object& target) {
  switch (declared.binaryType) {
    case BinaryType::Primitive:
      return false;
    case BinaryType::Object:
      return true;
    case BinaryType::String:
      return std::holds_alternative<StringObject>(target);
    case BinaryType::SystemClass:
    case BinaryType::Class:
      // Class names are not compared. Arrays must pass too, because an array of class objects is
      // itself declared as a class whose name ends in "[]".
      return !std::holds_alternative<StringObject>(target);
    case BinaryType::ObjectArray:
    case BinaryType::StringArray:
    case BinaryType::PrimitiveArray:
      break;
  }
  const auto* array = std::get_if<ArrayObject>(&target);
  if (array == nullptr) return false;
  const TypeRef& element = array->elementType;
  if (declared.binaryType == BinaryType::ObjectArray)
    return element.binaryType == BinaryType::Object;
  if (declared.binaryType == BinaryType::StringArray)
    return element.binaryType == BinaryType::String;
  return element.binaryType == BinaryType::Primitive && element.primitive == declared.primitive;
}

const std::vector<Value>* ValuesOf(const Object& object) {
  if (const auto* c = std::get_if<ClassObject>(&object)) return &c->values;
  if (const auto* a = std::get_if<ArrayObject>(&object)) return &a->elements;
  return nullptr;
}

// Depth-first search in which kOpen marks objects on the current path and kDone those fully
// explored. With 0 -> 1 -> 0, object 1 meets 0 still open, which is a cycle; an object merely
// shared by two parents is kDone at the second visit.
bool HasCycle(const Graph& graph) {
  enum : std::uint8_t { kNew, kOpen, kDone };
  std::vector<std::uint8_t> state(graph.objects.size(), kNew);
  struct Frame {
    ObjectId id;
    std::size_t next;
  };
  std::vector<Frame> stack;
  for (ObjectId start = 0; start < graph.objects.size(); ++start) {
    if (state[start] != kNew) continue;
    state[start] = kOpen;
    stack.push_back({start, 0});
    while (!stack.empty()) {
      Frame& top = stack.back();
      const auto* values = ValuesOf(graph.objects[top.id]);
      if (values == nullptr || top.next == values->size()) {
        state[top.id] = kDone;
        stack.pop_back();
        continue;
      }
      // The index advances before any push, since push_back may reallocate the stack and
      // invalidate `top`.
      const auto* ref = std::get_if<Ref>(&(*values)[top.next++]);
      if (ref == nullptr || ref->id >= graph.objects.size()) continue;
      if (state[ref->id] == kOpen) return true;
      if (state[ref->id] == kNew) {
        state[ref->id] = kOpen;
        stack.push_back({ref->id, 0});
      }
    }
  }
  return false;
}

}  // namespace sw::nrbf
