#include "game/progress/SaveSystem.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "engine/io/nrbf/Reader.h"

namespace starward::SaveSystem {
namespace {

// The save path that must not be written, and why; empty when saving is free.
struct HeldBack {
  std::filesystem::path path;
  std::string reason;
};

HeldBack& Held() {
  static HeldBack held;
  return held;
}

// The last bytes this process wrote, and the file they became: a save of the same bytes to a
// file still as it was then does no file work (the shop saves once per item it shows).
struct LastWrite {
  std::filesystem::path path;
  std::vector<std::uint8_t> bytes;
  sw::FileIdentity file;
};

LastWrite& Last() {
  static LastWrite last;
  return last;
}

std::string Reason(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

}  // namespace

std::filesystem::path SavePath() {
  // Plain concatenation of the directory and "/save.dat".
  return std::filesystem::path(sw::DataDirectory().string() + "/save.dat");
}

void WriteBytes(std::span<const std::uint8_t> bytes) {
  std::filesystem::path path = SavePath();
  if (const HeldBack& held = Held(); !held.path.empty() && held.path == path) {
    sw::World::Current().GetLog().Info("Save held back: " + held.reason);
    return;
  }
  LastWrite& last = Last();
  const bool same = last.path == path &&
                    std::equal(bytes.begin(), bytes.end(), last.bytes.begin(), last.bytes.end());
  if (!same || sw::IdentifyFile(path) != last.file) {
    last.path.clear();  // until the new file is in place
    sw::WriteFileAtomic(path, bytes);
    if (std::optional<sw::FileIdentity> written = sw::IdentifyFile(path)) {
      last.bytes.assign(bytes.begin(), bytes.end());
      last.file = *written;
      last.path = path;
    }
  }
  sw::World::Current().GetLog().Info("Save Successfull");
}

std::optional<std::vector<std::uint8_t>> ReadBytes() {
  std::filesystem::path path = SavePath();
  if (!sw::FileExists(path)) {
    sw::World::Current().GetLog().Info("Save file not found.");
    LoadSucceeded();
    return std::nullopt;
  }
  sw::World::Current().GetLog().Info("Load Successfull");
  try {
    // Refused by size before anything is read: the decoder would refuse it anyway.
    return sw::ReadFileOrThrow(path, sw::nrbf::ReaderLimits{}.maxInputBytes);
  } catch (...) {
    SetAsideAndRethrow();
  }
}

void SetAsideAndRethrow() {
  std::exception_ptr error = std::current_exception();
  std::filesystem::path path = SavePath();
  try {
    sw::MoveAside(path, ".corrupt");
  } catch (...) {
    // The file stays where it is, so the next save would replace it: hold saves back.
    Held() = {path, "\"" + path.string() + "\" could not be loaded (" + Reason(error) +
                        ") nor set aside (" + Reason(std::current_exception()) + ")"};
    sw::World::Current().GetLog().Info("Save held back: " + Held().reason);
  }
  std::rethrow_exception(error);
}

void LoadSucceeded() {
  if (Held().path == SavePath()) Held() = {};
}

}  // namespace starward::SaveSystem
