/*
 * Turns the arguments into options and takes one path: the first of help, version and schema that
 * is set does its one task and returns, and otherwise the options go to the window or to the
 * headless runner. Options that do not parse end with status 1 before any of this starts.
 */
#include "app/starward/CommandLine.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/starward/DesktopMain.h"
#include "app/starward/HeadlessRunner.h"
#include "app/starward/PlatformHooks.h"
#include "app/starward/RunnerOptions.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SchemaWriter.h"

namespace starward {

int RunCommandLine(int argc, char** argv) {
  // Each log line reaches a pipe when it is written, not at exit.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  sw::RunnerOptions options;
  try {
    options = sw::ParseRunnerOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& e) {
    std::cerr << "starward: " << e.what() << "\n(starward --help lists the options)\n";
    return 1;
  }
  if (options.help) {
    std::cout << sw::RunnerUsage();
    return 0;
  }
  if (options.version) {
    std::cout << sw::VersionText() << "\n";
    return 0;
  }
  if (!options.schema.empty()) {
    sw::Registry& registry = sw::Registry::Instance();
    sw::RegisterAllTypes(registry);
    std::ofstream out(options.schema, std::ios::binary);
    out << sw::WriteSchema(registry).dump(2) << "\n";
    // A stream that failed to open keeps its fail bit through the write, so this one test also
    // catches a bad path.
    if (!out) {
      std::cerr << options.schema << ": cannot write the schema\n";
      return 1;
    }
    return 0;
  }
  if (!options.headless) return RunDesktop(options);
  try {
    // The options are moved away here, so nothing below may read them.
    return sw::HeadlessRunner(std::move(options)).Run();
  } catch (const std::exception& e) {
    std::cerr << "starward: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace starward
