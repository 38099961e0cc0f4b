#pragma once

// Small JSON files of the game's own in the data directory (a profile,
// settings), kept beside the save file. Reading is forgiving: a missing file
// is the caller's defaults; a file that cannot be read, is not JSON, or whose
// document the caller's decoder rejects is moved aside (".bad", never
// overwritten) so the next write cannot destroy it, and the caller gets one
// line to log. Writing replaces the file atomically (WriteFileAtomic), so a
// crash leaves the old document or the new one whole.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace sw {

/// A JSON document of a data file; objects keep their keys in the order written.
using JsonDocument = nlohmann::ordered_json;

/// What became of a read.
struct JsonFileRead {
  /// The file was there and its document decoded.
  bool loaded = false;
  /// Why the file was set aside; empty when it was loaded or missing.
  std::string problem;
  /// Where the unreadable file went; empty when it was loaded, missing or could not be moved.
  std::filesystem::path keptAs;

  bool Failed() const { return !problem.empty(); }
  /// The one line to log for a failed read: "<what> could not be read (<problem>); kept as
  /// <file>; using defaults".
  std::string LogLine(std::string_view what) const;
};

/// Files larger than this are refused unread.
inline constexpr size_t kMaxJsonFileBytes = 1 << 20;

/// Reads the data-directory file `name` and hands its document to `decode`, which throws (any
/// exception) to reject it. On any failure the file is moved aside and the result says why;
/// `decode` should fill the caller's state only once it has checked everything, so a rejected
/// file leaves the defaults in place.
JsonFileRead ReadJsonFile(std::string_view name,
                          const std::function<void(const JsonDocument&)>& decode);

/// Writes `document` to the data-directory file `name` atomically, indented for reading by
/// hand. Throws FileError when it cannot.
void WriteJsonFile(std::string_view name, const JsonDocument& document);

}  // namespace sw
