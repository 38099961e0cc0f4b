#pragma once

// One JSON document per file in the data directory, for the small files the
// game keeps beside its save (settings, a profile). A file that cannot be
// used is never lost: it is set aside under a new name, the caller goes on
// with its defaults, and one line says what happened. Writes replace the file
// whole (WriteFileAtomic), so a crash leaves the old document or the new one.
//
// The report is a plain callback rather than the platform log, because io sits
// below the core floor that owns the log; callers pass `log.Warning`.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace sw {

/// Where a document's lines go: one line, no trailing newline.
using JsonFileReport = std::function<void(std::string_view line)>;
/// Looks at a parsed document; throws (any std::exception) when it cannot be used.
using JsonFileCheck = std::function<void(const nlohmann::ordered_json& document)>;

/// The suffix an unusable file is moved aside with ("settings.json.corrupt").
inline constexpr std::string_view kSetAsideSuffix = ".corrupt";
/// Files larger than this are not read at all.
inline constexpr std::size_t kMaxJsonFileBytes = 1 << 20;

/// The JSON object in `path`. Nothing, silently, when there is no file. Nothing, with one line
/// to `report` ("NAME could not be read (REASON); kept as NAME.corrupt") and the file moved
/// aside, when it cannot be read, is too big, is not JSON, is not an object, or `check` throws.
std::optional<nlohmann::ordered_json> ReadJsonFile(const std::filesystem::path& path,
                                                   const JsonFileReport& report,
                                                   const JsonFileCheck& check = {});

/// Writes `document` to `path` whole (indented, with a final newline) through WriteFileAtomic;
/// throws FileError as it does.
void WriteJsonFileAtomic(const std::filesystem::path& path, const nlohmann::ordered_json& document);

}  // namespace sw
