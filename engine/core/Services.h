#pragma once

// Platform services looked up by type (clock, audio and particle backends,
// the ad service, debug drawing...). The headless runner and the desktop
// platform install their own implementations behind the same types; game code
// never asks which one it got.

#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

namespace sw {

class Services {
 public:
  /// Installs `service` as the implementation of T, replacing any earlier one.
  template <class T>
  void Set(std::shared_ptr<T> service) {
    for (auto& [type, ptr] : entries_)
      if (type == std::type_index(typeid(T))) {
        ptr = std::move(service);
        return;
      }
    entries_.emplace_back(std::type_index(typeid(T)), std::move(service));
  }
  /// The installed T, or null.
  template <class T>
  T* Find() const {
    for (const auto& [type, ptr] : entries_)
      if (type == std::type_index(typeid(T))) return static_cast<T*>(ptr.get());
    return nullptr;
  }
  /// The installed T with shared ownership, or null: for a service that wraps
  /// the one it replaces.
  template <class T>
  std::shared_ptr<T> Share() const {
    for (const auto& [type, ptr] : entries_)
      if (type == std::type_index(typeid(T))) return std::static_pointer_cast<T>(ptr);
    return nullptr;
  }

 private:
  std::vector<std::pair<std::type_index, std::shared_ptr<void>>> entries_;
};

}  // namespace sw
