#include "game/progress/SaveSystem.h"

#include <exception>
#include <string>

#include "engine/core/World.h"
#include "engine/io/Files.h"

namespace starward::SaveSystem {

std::filesystem::path SavePath() {
  // Plain concatenation of the directory and "/save.dat".
  return std::filesystem::path(sw::DataDirectory().string() + "/save.dat");
}

void WriteBytes(std::span<const std::uint8_t> bytes) {
  sw::WriteFileAtomic(SavePath(), bytes);
  sw::World::Current().GetLog().Info("Save Successfull");
}

std::optional<std::vector<std::uint8_t>> ReadBytes() {
  std::filesystem::path path = SavePath();
  if (!sw::FileExists(path)) {
    sw::World::Current().GetLog().Info("Save file not found.");
    return std::nullopt;
  }
  sw::World::Current().GetLog().Info("Load Successfull");
  return sw::ReadFileOrThrow(path);
}

void SetAsideAndRethrow() {
  std::exception_ptr error = std::current_exception();
  try {
    sw::MoveAside(SavePath(), ".corrupt");
  } catch (...) {
    // Keeping the file aside is a courtesy; the load error is what matters.
  }
  std::rethrow_exception(error);
}

}  // namespace starward::SaveSystem
