#pragma once

// The widget floor's bits of `ComponentType::categories`. Hit tests, layout
// and the drawing walk visit every widget of every canvas each time; they
// tell the kinds of component apart by these bits, where a dynamic cast per
// component would compare type names.

#include <cstdint>

#include "engine/core/Entity.h"

namespace sw {

enum WidgetCategory : uint32_t {
  kWidgetCategory = 1u << 0,
  kGraphicCategory = 1u << 1,
  kControlCategory = 1u << 2,
  kWidgetGroupCategory = 1u << 3,
  kSafeAreaCategory = 1u << 4,
  kLandscapeRectCategory = 1u << 5,
  kCanvasCategory = 1u << 6,
};

/// Whether `c` is a T (a type declaring one of the bits above, or derived from one).
template <class T>
bool IsOfCategory(const Component& c) {
  return (c.Type().categories & T::kComponentCategories) != 0;
}

/// The first component of `e` that is a T, enabled or not; for the types above.
template <class T>
T* FirstOfCategory(const Entity& e) {
  for (size_t i = 0, n = e.ComponentCount(); i < n; ++i)
    if (Component& c = e.ComponentAt(i); IsOfCategory<T>(c)) return static_cast<T*>(&c);
  return nullptr;
}

}  // namespace sw
