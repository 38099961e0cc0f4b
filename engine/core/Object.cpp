#include "engine/core/Object.h"

#include <vector>

namespace sw {
namespace {

struct HandleTable {
  std::vector<Object*> objects{nullptr};  // slot 0 is never handed out
  std::vector<uint32_t> generations{0};
  std::vector<uint32_t> freeSlots;
  int64_t nextId = 1;

  uint32_t Acquire(Object* o) {
    uint32_t slot;
    if (!freeSlots.empty()) {
      slot = freeSlots.back();
      freeSlots.pop_back();
      objects[slot] = o;
    } else {
      slot = static_cast<uint32_t>(objects.size());
      objects.push_back(o);
      generations.push_back(1);
    }
    return slot;
  }
  void Retire(uint32_t slot) {
    objects[slot] = nullptr;
    ++generations[slot];
  }
  void Release(uint32_t slot) {
    objects[slot] = nullptr;
    ++generations[slot];
    freeSlots.push_back(slot);
  }
};

HandleTable& Table() {
  static HandleTable table;
  return table;
}

}  // namespace

Object::Object() : instanceId_(Table().nextId++), slot_(Table().Acquire(this)) {}

Object::Object(const Object&) : Object() {}

Object::~Object() {
  // A retired slot already reads as dead; it is reused only once freed here.
  Table().Release(slot_);
}

void Object::Retire() {
  Table().Retire(slot_);  // again is harmless: the generation only moves on
}

uint32_t Object::HandleGeneration() const {
  return Table().generations[slot_];
}

Object* Object::Resolve(uint32_t slot, uint32_t generation) {
  HandleTable& t = Table();
  if (slot == 0 || slot >= t.objects.size() || t.generations[slot] != generation) return nullptr;
  return t.objects[slot];
}

}  // namespace sw
