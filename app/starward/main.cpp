// The starward executable: the game in a window by default (docs/rendering.md);
// with --headless or --scene it runs a scene without a window
// (docs/headless.md); --schema writes the scene-file JSON Schema.

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/starward/Demo.h"
#include "app/starward/DesktopMain.h"
#include "app/starward/HeadlessRunner.h"
#include "app/starward/PlatformHooks.h"
#include "app/starward/RunnerOptions.h"
#include "engine/platform/Allocator.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SchemaWriter.h"

int main(int argc, char** argv) {
  sw::TuneAllocatorForFrames();
  std::vector<std::string> args(argv + 1, argv + argc);
  // Without a headless request, a scene to run or a schema to write, the
  // game opens its window (the desktop options are parsed there).
  bool headlessRun = false;
  for (const std::string& a : args)
    if (a == "--headless" || a == "--scene" || a == "--schema" || a == "--help" || a == "-h")
      headlessRun = true;
  if (!headlessRun) return starward::RunDesktop(argc, argv);
  sw::RunnerOptions options;
  try {
    options = sw::ParseRunnerOptions(args);
  } catch (const std::exception& e) {
    std::cerr << "starward: " << e.what() << "\n" << sw::RunnerUsage();
    return 1;
  }
  if (options.help) {
    std::cout << sw::RunnerUsage();
    return 0;
  }
  if (!options.schema.empty()) {
    sw::Registry& registry = sw::Registry::Instance();
    sw::RegisterAllTypes(registry);
    std::ofstream out(options.schema, std::ios::binary);
    out << sw::WriteSchema(registry).dump(2) << "\n";
    if (!out) {
      std::cerr << options.schema << ": cannot write the schema\n";
      return 1;
    }
    return 0;
  }
  if (options.scene.empty()) {
    // Until the game's scenes exist, a bare run shows the demo built in code.
    return starward::RunDemo(static_cast<int>(options.frames.value_or(300)),
                             static_cast<float>(options.dt));
  }
  try {
    return sw::HeadlessRunner(std::move(options)).Run();
  } catch (const std::exception& e) {
    std::cerr << "starward: " << e.what() << "\n";
    return 1;
  }
}
