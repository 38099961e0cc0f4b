#include "engine/io/JsonFile.h"

#include <exception>
#include <span>
#include <stdexcept>
#include <string>

#include "engine/io/Files.h"

namespace sw {

std::optional<nlohmann::ordered_json> ReadJsonFile(const std::filesystem::path& path,
                                                   const JsonFileReport& report,
                                                   const JsonFileCheck& check) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return std::nullopt;
  const std::string name = path.filename().string();
  std::string reason;
  try {
    const std::vector<uint8_t> bytes = ReadFileOrThrow(path, kMaxJsonFileBytes);
    nlohmann::ordered_json document = nlohmann::ordered_json::parse(bytes.begin(), bytes.end());
    if (!document.is_object()) throw std::runtime_error("not a JSON object");
    if (check) check(document);
    return document;
  } catch (const std::exception& e) {
    reason = e.what();
  }
  std::string kept;
  try {
    kept = "kept as " + MoveAside(path, kSetAsideSuffix).filename().string();
  } catch (const std::exception& e) {
    kept = std::string("could not be kept aside: ") + e.what();
  }
  if (report) report(name + " could not be read (" + reason + "); " + kept);
  return std::nullopt;
}

void WriteJsonFileAtomic(const std::filesystem::path& path,
                         const nlohmann::ordered_json& document) {
  const std::string text = document.dump(2) + "\n";
  WriteFileAtomic(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

}  // namespace sw
