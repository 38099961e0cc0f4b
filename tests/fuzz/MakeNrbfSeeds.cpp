// Writes the save samples, as the game encodes them, into a folder: the fuzzer's starting corpus
// (scripts/fuzz adds BinaryFormatter's own files beside them).

#include <cstdio>
#include <fstream>
#include <string>

#include "game/progress/SaveFile.h"
#include "tests/game/SaveFileSamples.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: MakeNrbfSeeds <folder>\n");
    return 2;
  }
  for (const auto& sample : starward::SaveSamples()) {
    const auto bytes = starward::SaveFile::Encode(sample.data);
    std::ofstream(std::string(argv[1]) + "/game-" + sample.name + ".dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  return 0;
}
