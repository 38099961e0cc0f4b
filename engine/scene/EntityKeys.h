#pragma once

// The keys of an entity object in scene, template and dump files, apart from what its components
// hold. One table: the loader accepts exactly these keys, the schema lists them, a state dump
// writes them, and a test holds template copies to the state keys, so that a key added here
// reaches every reader and writer at once (each switches over `EntityKey`, which the compiler
// checks for a missing case).

#include <cstdint>
#include <span>

namespace sw {

enum class EntityKey : uint8_t {
  Schema,
  Name,
  Tag,
  Active,
  Position,
  Rotation,
  Scale,
  Template,
  Components,
  Children,
  Path,
  ActiveInHierarchy,
  World,
};

/// How a key's value is written in a file.
enum class EntityKeyKind : uint8_t {
  Text,          // a string
  Bool,          // true or false
  Vec3,          // [x, y, z]
  Rotation,      // Euler degrees [x, y, z] or a quaternion [x, y, z, w]
  Scale,         // one number for the three axes, or [x, y, z]
  TemplateName,  // the name of a template to copy
  Components,    // a list of component objects
  Children,      // a list of entity objects
  Object,        // an object of its own
};

/// What the loader does with a key.
enum class EntityKeyRole : uint8_t {
  Identity,   // names the entity and its path
  State,      // the entity's own state: read over what a template gave, and copied with it
  Structure,  // the template it copies, its components and children
  Ignored,    // accepted and skipped: an editor's "$schema", what a dump writes for reading
};

struct EntityKeyInfo {
  EntityKey key;
  const char* name;
  EntityKeyKind kind;
  EntityKeyRole role;
  int8_t dumpOrder;  // its place among the keys a state dump writes; -1: not dumped
};

/// Every key an entity object may carry, in the order the schema lists them.
std::span<const EntityKeyInfo> EntityKeys();
/// The keys a state dump writes, in the order it writes them.
std::span<const EntityKeyInfo* const> DumpedEntityKeys();

}  // namespace sw
