#pragma once

#include <memory>
#include <string>

#include "engine/render/Texture.h"

namespace sw {

/// Draws `frames` frames of the scene file `scene` (a path) at width x height
/// through the desktop platform under Xvfb and returns the last one; null when
/// the run fails. STARWARD_KEEP_SHOTS=1 keeps the PNG in the temporary folder.
std::unique_ptr<Texture> SceneScreenshot(const std::string& scene, int width, int height,
                                         int frames);

}  // namespace sw
