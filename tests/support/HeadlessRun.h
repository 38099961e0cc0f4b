#pragma once

// Runs the headless runner as a separate process, the way a designer checks a
// scene from the command line, and reads back what it wrote: exit status,
// standard error, the frame-numbered log and the state dump (or the list of
// dumps that --dump-every writes).

#include <filesystem>
#include <string>
#include <vector>

#include "engine/scene/Json.h"

namespace starward::test {

struct HeadlessRun {
  int status = -1;
  std::string err, log;
  /// The last dump after the last frame.
  sw::Json dump;
  /// With --dump-every: every dump in order, the last one equal to `dump`.
  std::vector<sw::Json> dumps;

  /// Log lines without their frame prefix, in order.
  std::vector<std::string> Lines() const;
  /// Whether `line` (without its frame prefix) was logged.
  bool Logged(const std::string& line) const;
};

/// Runs `starward --headless <args> --log ... --dump ...` with files in `workDir`.
HeadlessRun RunHeadless(const std::filesystem::path& workDir, const std::string& args);

/// The first dump of `run.dumps` taken at or after `frame`; the last one when none is.
const sw::Json& DumpAt(const HeadlessRun& run, int frame);

/// The entity at `path` in a dump's scenes or survivors; throws when there is none.
const sw::Json& DumpEntity(const sw::Json& dump, const std::string& path);
/// The first component of `type` on the entity at `path` in a dump; throws when there is none.
const sw::Json& DumpComponent(const sw::Json& dump, const std::string& path,
                              const std::string& type);

/// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
 public:
  explicit TempDir(const std::string& prefix);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace starward::test
