#include "app/starward/DesktopMain.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "app/starward/DesktopDemo.h"
#include "app/starward/RenderCheckScene.h"
#include "engine/core/Services.h"
#include "engine/core/World.h"
#include "engine/platform/sdl/DesktopPlatform.h"
#include "engine/render/DebugDraw.h"
#include "game/motion/DebugLines.h"

namespace starward {
namespace {

// Lets the game's motion scripts draw their paths into the engine's debug
// lines, which the overlay shows.
class DebugDrawLines : public DebugLines {
 public:
  explicit DebugDrawLines(sw::World& world) : world_(&world) {}
  bool Enabled() const override { return sw::DebugDraw::Of(*world_).Enabled(); }
  void Line(sw::Vec3 from, sw::Vec3 to, sw::Color color) override {
    sw::DebugDraw::Of(*world_).Line(from, to, color);
  }

 private:
  sw::World* world_;
};

}  // namespace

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
    sw::World world;
    sw::DesktopPlatform platform(world, options);
    world.GetServices().Set<DebugLines>(std::make_shared<DebugDrawLines>(world));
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
