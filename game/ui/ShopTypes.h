#pragma once

namespace sw {
class Registry;
}

namespace starward {

/// Registers the level select, the upgrade shop and the end-of-level screen for scene data.
void RegisterShopTypes(sw::Registry& r);

}  // namespace starward
