#pragma once

// Platform services looked up by type (clock, audio and particle backends,
// the ad service, debug drawing...). The headless runner and the desktop
// platform install their own implementations behind the same types; game code
// never asks which one it got.

#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

namespace sw {

class Services {
 public:
  /// Installs `service` as the implementation of T, replacing any earlier one.
  template <class T>
  void Set(std::shared_ptr<T> service) {
    if (Entry* e = EntryOf(typeid(T))) {
      e->service = std::move(service);
      return;
    }
    entries_.push_back({&typeid(T), std::move(service)});
  }
  /// The installed T, or null.
  template <class T>
  T* Find() const {
    const Entry* e = EntryOf(typeid(T));
    return e ? static_cast<T*>(e->service.get()) : nullptr;
  }
  /// The installed T with shared ownership, or null: for a service that wraps
  /// the one it replaces.
  template <class T>
  std::shared_ptr<T> Share() const {
    const Entry* e = EntryOf(typeid(T));
    return e ? std::static_pointer_cast<T>(e->service) : nullptr;
  }

 private:
  struct Entry {
    const std::type_info* type;
    std::shared_ptr<void> service;
  };
  // Looked up many times a frame: the same type's description is nearly always the same
  // object, so identity is tried first and the comparison of names (what `==` on two
  // descriptions from separately built code comes to) only when that finds nothing.
  Entry* EntryOf(const std::type_info& type) {
    return const_cast<Entry*>(std::as_const(*this).EntryOf(type));
  }
  const Entry* EntryOf(const std::type_info& type) const {
    for (const Entry& e : entries_)
      if (e.type == &type) return &e;
    for (const Entry& e : entries_)
      if (*e.type == type) return &e;
    return nullptr;
  }
  std::vector<Entry> entries_;
};

}  // namespace sw
