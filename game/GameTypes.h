#pragma once

namespace sw {
class Registry;
}

namespace starward {

/// Registers every game type for scene data; call once at start-up.
void RegisterGameTypes(sw::Registry& r);

}  // namespace starward
