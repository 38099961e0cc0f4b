#pragma once

namespace sw {
class Registry;
}

namespace starward {

/// Registers the motion components' scene-data fields and the operations
/// event lists may call, under their code names.
void RegisterMotionTypes(sw::Registry& r);

}  // namespace starward
