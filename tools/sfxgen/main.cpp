// sfxgen: writes the game's sound files from a readable description.
//
//   sfxgen DESCRIPTION OUTDIR          writes every file into OUTDIR
//   sfxgen --check DESCRIPTION OUTDIR  exits 1 if OUTDIR's files differ
//
// The same description always gives the same bytes, so the committed files
// can be checked against the description they came from.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/io/Files.h"
#include "engine/scene/Json.h"
#include "tools/sfxgen/Description.h"
#include "tools/sfxgen/Encode.h"

int main(int argc, char** argv) {
  const bool check = argc == 4 && std::string(argv[1]) == "--check";
  if (argc != 3 && !check) {
    std::fprintf(stderr, "usage: sfxgen [--check] DESCRIPTION OUTDIR\n");
    return 2;
  }
  const std::string descriptionPath = argv[check ? 2 : 1];
  const std::filesystem::path outDir = argv[check ? 3 : 2];
  try {
    std::string text, error;
    if (!sw::ReadTextFile(descriptionPath, text, error)) {
      std::fprintf(stderr, "sfxgen: %s\n", error.c_str());
      return 2;
    }
    const auto files = sfxgen::BuildFiles(sfxgen::ParseDescription(text, descriptionPath));
    int differing = 0;
    if (!check) std::filesystem::create_directories(outDir);
    for (const sfxgen::OutputFile& f : files) {
      const std::filesystem::path path = outDir / f.name;
      if (check) {
        const auto old = sw::ReadFile(path);
        if (!old || *old != f.bytes) {
          std::printf("differs: %s\n", path.string().c_str());
          ++differing;
        }
        continue;
      }
      std::ofstream out(path, std::ios::binary);
      out.write(reinterpret_cast<const char*>(f.bytes.data()),
                static_cast<std::streamsize>(f.bytes.size()));
      if (!out) {
        std::fprintf(stderr, "sfxgen: cannot write %s\n", path.string().c_str());
        return 2;
      }
      std::printf("%s (%zu bytes)\n", path.string().c_str(), f.bytes.size());
    }
    if (check) std::printf("%zu files, %d differ\n", files.size(), differing);
    return differing ? 1 : 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sfxgen: %s\n", e.what());
    return 2;
  }
}
