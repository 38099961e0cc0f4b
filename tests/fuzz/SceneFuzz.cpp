// libFuzzer target for scene files: the JSON reader, the scene builder and the state dump.
//
// Each input is loaded as a scene file of a small asset folder (a few templates and data assets
// that inputs can name). A load may fail only with a SceneLoadError; a scene that loads runs a
// few frames, and its state dump must load back. Anything else
// (another exception, a sanitizer report, a crash, a hang) is a finding.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneLoadError.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/StateDump.h"
#include "game/GameTypes.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Root() {
  static const fs::path root = [] {
    const char* shm = fs::exists("/dev/shm") ? "/dev/shm" : nullptr;
    fs::path dir = fs::path(shm ? shm : fs::temp_directory_path().c_str()) /
                   ("starward-scene-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "templates");
    fs::create_directories(dir / "data");
    auto write = [&](const char* name, const char* text) { std::ofstream(dir / name) << text; };
    write("templates/Spark.json",
          R"({"tag": "Effect", "components": [{"type": "Logger", "prefix": "Spark"},
              {"type": "Mover", "velocity": [0, 1, 0]}]})");
    write("templates/Copy.json", R"({"name": "Copy", "template": "Spark"})");
    write("templates/Loop.json", R"({"children": [{"name": "Inner", "template": "Loop"}]})");
    write("data/Gun.json",
          R"({"type": "ShootProfile", "speed": 3, "damage": 1, "fireRate": 0.1, "amount": 2})");
    write("data/Red.json", R"({"type": "Material", "color": [1, 0, 0]})");
    return dir;
  }();
  return root;
}

void Register() {
  static const bool done = [] {
    sw::RegisterEngineTypes(sw::Registry::Instance());
    starward::RegisterGameTypes(sw::Registry::Instance());
    return true;
  }();
  (void)done;
}

[[noreturn]] void Finding(const char* what, const std::string& detail) {
  std::fprintf(stderr, "SceneFuzz finding: %s: %s\n", what, detail.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Register();
  sw::SetDataDirectory(Root() / "save");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path file = Root() / "scenes" / "Fuzz.json";
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  std::string dump;
  {
    sw::World world;
    world.GetLog().SetEcho(false);
    sw::SceneManager scenes(world, Root().string(), sw::Registry::Instance());
    try {
      scenes.LoadScene(file.string());
    } catch (const sw::SceneLoadError&) {
      return 0;
    } catch (const std::exception& e) {
      Finding("a load failed with another error", e.what());
    }
    for (int i = 0; i < 3; ++i) {
      scenes.Poll();
      world.Tick(1.0f / 60);
    }
    dump = sw::DumpStateText(world);
  }
  const fs::path dumped = Root() / "scenes" / "Dumped.json";
  std::ofstream(dumped, std::ios::binary | std::ios::trunc) << dump;
  sw::World again;
  again.GetLog().SetEcho(false);
  sw::SceneManager scenes(again, Root().string(), sw::Registry::Instance());
  try {
    scenes.LoadScene(dumped.string());
  } catch (const sw::SceneLoadError& e) {
    // Copies made while running may share a path with what refers to one of them: a dump
    // cannot name such a reference (docs/scene-format.md). Anything else is a finding.
    if (std::string(e.what()).find("is ambiguous") == std::string::npos)
      Finding("a state dump does not load back", e.what());
  } catch (const std::exception& e) {
    Finding("a state dump does not load back", e.what());
  }
  return 0;
}
