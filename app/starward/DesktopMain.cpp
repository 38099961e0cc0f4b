#include "app/starward/DesktopMain.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "app/starward/DesktopDemo.h"
#include "app/starward/PlatformHooks.h"
#include "app/starward/RenderCheckScene.h"
#include "engine/core/Services.h"
#include "engine/core/World.h"
#include "engine/platform/sdl/DesktopPlatform.h"
#include "engine/render/DebugDraw.h"
#include "engine/scene/Registry.h"
#include "game/progress/SaveSystem.h"

namespace starward {
int RunDesktop(int argc, char** argv) {
  sw::DesktopOptions options;
  std::string error = options.Parse(argc, argv);
  std::string scene = "demo";
  for (size_t i = 0; error.empty() && i < options.rest.size(); ++i) {
    const std::string& arg = options.rest[i];
    if (arg == "--builtin" && i + 1 < options.rest.size()) {
      scene = options.rest[++i];
    } else if (arg == "--help" || arg == "-h") {
      std::printf(
          "usage: %s [options]\n%s  --builtin NAME         demo (default) or render-check\n",
          argv[0], sw::DesktopOptions::Usage());
      return 0;
    } else {
      error = "unknown argument '" + arg + "'";
    }
  }
  if (error.empty() && scene != "demo" && scene != "render-check")
    error = "unknown built-in scene '" + scene + "'";
  if (!error.empty()) {
    std::fprintf(stderr, "%s\nusage: %s [options]\n%s", error.c_str(), argv[0],
                 sw::DesktopOptions::Usage());
    return 2;
  }

  try {
    // The inspector shows fields through the registry, as the runner loads them.
    sw::RegisterAllTypes(sw::Registry::Instance());
    // A save's disk syncs run beside the frames; the world waits for them when it ends.
    starward::SaveSystem::SetBackgroundWrites(true);
    sw::World world;
    sw::DesktopPlatform platform(world, options);
    if (scene == "demo")
      BuildDesktopDemo(world);
    else
      BuildRenderCheckScene(world);
    const int status = platform.Run();
    std::fflush(stdout);
    return status;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "starward: %s\n", e.what());
    return 1;
  }
}

}  // namespace starward
