#include "engine/scene/EntityKeys.h"

#include <array>

namespace sw {
namespace {

using K = EntityKey;
using Kind = EntityKeyKind;
using Role = EntityKeyRole;

// A dump puts each key written for reading beside the one it shows another side of: the path
// after the name, the hierarchy's activity after the entity's own, the world pose after the
// local one.
constexpr EntityKeyInfo kKeys[] = {
    {K::Schema, "$schema", Kind::Text, Role::Ignored, -1},
    {K::Name, "name", Kind::Text, Role::Identity, 0},
    {K::Tag, "tag", Kind::Text, Role::State, 2},
    {K::Active, "active", Kind::Bool, Role::State, 3},
    {K::Position, "position", Kind::Vec3, Role::State, 5},
    {K::Rotation, "rotation", Kind::Rotation, Role::State, 6},
    {K::Scale, "scale", Kind::Scale, Role::State, 7},
    {K::Template, "template", Kind::TemplateName, Role::Structure, -1},
    {K::Components, "components", Kind::Components, Role::Structure, 9},
    {K::Children, "children", Kind::Children, Role::Structure, 10},
    {K::Path, "path", Kind::Text, Role::Ignored, 1},
    {K::ActiveInHierarchy, "activeInHierarchy", Kind::Bool, Role::Ignored, 4},
    {K::World, "world", Kind::Object, Role::Ignored, 8},
};

constexpr size_t CountDumped() {
  size_t n = 0;
  for (const EntityKeyInfo& k : kKeys) n += k.dumpOrder >= 0 ? 1 : 0;
  return n;
}

constexpr auto kDumped = [] {
  std::array<const EntityKeyInfo*, CountDumped()> out{};
  for (const EntityKeyInfo& k : kKeys)
    if (k.dumpOrder >= 0) out[static_cast<size_t>(k.dumpOrder)] = &k;
  return out;
}();

static_assert(
    [] {
      for (const EntityKeyInfo* k : kDumped)
        if (!k) return false;
      return true;
    }(),
    "the dump places of the entity keys run from 0 without a gap");

}  // namespace

std::span<const EntityKeyInfo> EntityKeys() {
  return kKeys;
}

std::span<const EntityKeyInfo* const> DumpedEntityKeys() {
  return kDumped;
}

}  // namespace sw
