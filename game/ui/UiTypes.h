#pragma once

namespace sw {
class Registry;
}

namespace starward {

/// Registers the menu components (screens, dialogs, scene loader, random audio) for scene data.
void RegisterUiTypes(sw::Registry& r);

}  // namespace starward
