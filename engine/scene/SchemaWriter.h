#pragma once

// A JSON Schema (draft-07) for scene, template and data-asset files,
// generated from the registry, so an editor can check a file as a designer
// types it. Each component type, record and data asset gets a definition
// listing exactly its registered fields; references, event lists and the
// math types share one definition each.

#include "engine/scene/Json.h"

namespace sw {

class Registry;

Json WriteSchema(const Registry& registry);

}  // namespace sw
