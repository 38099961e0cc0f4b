/*
 * Converts between key codes and their names in input files through one table indexed by the enum
 * value.
 */
#include "engine/input/Input.h"

#include <iterator>

namespace sw {
namespace {

// Keep this in the order of `Key`; the assert checks only the length.
constexpr const char* kKeyNames[] = {"S", "L", "B", "D", "F1", "Escape", "P", "Back", "FocusLost"};
static_assert(std::size(kKeyNames) == static_cast<size_t>(Key::Count));

}  // namespace

const char* KeyName(Key key) {
  return key < Key::Count ? kKeyNames[static_cast<size_t>(key)] : "?";
}

bool KeyFromName(std::string_view name, Key& key) {
  for (size_t i = 0; i < std::size(kKeyNames); ++i)
    if (name == kKeyNames[i]) {
      key = static_cast<Key>(i);
      return true;
    }
  return false;
}

}  // namespace sw
