#pragma once

#include "app/starward/RunnerOptions.h"

namespace starward {

/// The game in a window (SDL2, OpenGL ES 3, OpenAL): the scene `--scene`
/// names (default "Menu") loaded through the SceneManager exactly as the
/// headless runner loads it, or a scene built in code (`--builtin`:
/// "engine-demo", an example of the engine's parts, or "render-check", a
/// fixed layout that the screenshot test inspects). Returns the process exit
/// status: 1 when there is no display or a file cannot be used, 2 when the
/// scene fails to load, 3 when a later scene load failed.
int RunDesktop(const sw::RunnerOptions& options);

}  // namespace starward
