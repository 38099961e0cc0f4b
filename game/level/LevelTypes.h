#pragma once

namespace sw {
class Registry;
}

namespace starward {

/// Registers the level-play components for scene data: their fields and the
/// operations event lists may call.
void RegisterLevelTypes(sw::Registry& r);

}  // namespace starward
