/*
 * Derives short type names, hands out consecutive type numbers, and finds the copies of template
 * objects by binary search over sorted pairs.
 */
#include "engine/core/ComponentType.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

namespace sw {

std::string ShortTypeName(const std::type_info& info) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : info.name();
  // The demangler's buffer comes from malloc; freeing null after a failure is harmless.
  std::free(demangled);
  auto colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

uint32_t NextComponentTypeIndex() {
  static uint32_t next = 0;
  return next++;
}

void CloneMap::Seal() {
  std::sort(pairs_.begin(), pairs_.end(),
            [](const Pair& a, const Pair& b) { return a.original < b.original; });
}

Object* CloneMap::Map(const Object* original) const {
  auto it = std::lower_bound(pairs_.begin(), pairs_.end(), original,
                             [](const Pair& p, const Object* o) { return p.original < o; });
  // The search stops at the first pair not below the key, which may be another object, hence the
  // equality check.
  if (it != pairs_.end() && it->original == original) return it->copy;
  return const_cast<Object*>(original);
}

}  // namespace sw
