#pragma once

namespace sw {
class Registry;
}

namespace starward {

/// Registers the object pool's scene data: the `PoolItem` record and `PoolingManager`.
void RegisterPoolTypes(sw::Registry& r);

}  // namespace starward
