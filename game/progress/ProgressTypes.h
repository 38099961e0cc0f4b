#pragma once

namespace sw {
class Registry;
}

namespace starward {

/// The shared records, the stats store and the save buttons.
void RegisterProgressTypes(sw::Registry& r);

}  // namespace starward
