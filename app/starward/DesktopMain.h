#pragma once

namespace starward {

/// The game in a window (SDL2, OpenGL ES 3, OpenAL). Takes the desktop
/// platform's options (see sw::DesktopOptions) and `--builtin NAME` for a scene
/// built in code: "demo" (the default) or "render-check" (a fixed layout that
/// the screenshot test inspects). Returns the process exit status.
int RunDesktop(int argc, char** argv);

}  // namespace starward
