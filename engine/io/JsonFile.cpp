/*
 * Reads a JSON data file through a caller's decoder and writes one back. Finding, reading, parsing
 * and decoding share one try block. A failure in any of them becomes a reason in the result, and
 * the file is then moved aside.
 */
#include "engine/io/JsonFile.h"

#include <cstdint>
#include <exception>
#include <string>
#include <system_error>
#include <vector>

#include "engine/io/Files.h"

namespace sw {

std::string JsonFileRead::LogLine(std::string_view what) const {
  std::string line(what);
  line += " could not be read (" + problem + "); ";
  line += keptAs.empty() ? std::string("it could not be set aside")
                         : "kept as " + keptAs.filename().string();
  line += "; using defaults";
  return line;
}

JsonFileRead ReadJsonFile(std::string_view name,
                          const std::function<void(const JsonDocument&)>& decode) {
  JsonFileRead result;
  std::filesystem::path path;
  try {
    path = DataFilePath(name);
    std::error_code missing;
    // symlink_status does not follow links, so a dangling link counts as present and fails in the
    // read instead of passing for a missing file.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, missing))) return result;
    const std::vector<uint8_t> bytes = ReadFileOrThrow(path, kMaxJsonFileBytes);
    decode(JsonDocument::parse(bytes.begin(), bytes.end()));
    result.loaded = true;
    return result;
  } catch (const std::exception& e) {
    result.problem = e.what();
  } catch (...) {
    result.problem = "unknown error";
  }
  // Still empty when DataFilePath itself threw; there is then no file to move.
  if (!path.empty()) {
    try {
      result.keptAs = MoveAside(path, ".bad");
    } catch (const std::exception&) {
      // Left where it is: the caller's next write replaces it, which is all that can be done.
    }
  }
  return result;
}

void WriteJsonFile(std::string_view name, const JsonDocument& document) {
  const std::string text = document.dump(2) + "\n";
  WriteFileAtomic(DataFilePath(name), {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

}  // namespace sw
