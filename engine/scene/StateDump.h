#pragma once

// The state dump: every loaded scene as JSON, written from the registry that
// loads scene files, so a dump reads back as a scene file and dumping that
// again gives the same text.
//
// Each entity has its name, path, tag, own and in-hierarchy active flags, its
// local pose (rotations as quaternions [x, y, z, w], which read back bit for
// bit), its world pose for people to read, and every registered field of each
// component; references are written as paths, templates as {"template": ...}.
// Numbers are the shortest text that reads back to the same float.

#include <string>

#include "engine/scene/Json.h"

namespace sw {

class ActionJournal;
class Component;
class Registry;
class World;
struct FieldInfo;

/// {"total": n, "actions": [{"frame", "action", "pitch"?, "clip"?}]}: what a runtime writer shows
/// of a journal (audio actions carry pitch and clip).
Json JournalJson(const ActionJournal& journal, bool audio);

/// {"frame", "time", "scenes": [{"name", "entities"}], "survivors": [...]}, and "ads": the calls
/// to our own advertising service. Components with a runtime writer add "runtime".
Json DumpState(World& world);
Json DumpState(World& world, const Registry& registry);
/// The dump as indented text with a final newline.
std::string DumpStateText(World& world);
/// One registered field of `component` exactly as the dump writes it; throws
/// what the field's type throws (an unregistered record, say).
Json DumpField(World& world, const Registry& registry, const Component& component,
               const FieldInfo& field);

}  // namespace sw
