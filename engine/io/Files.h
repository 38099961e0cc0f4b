#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sw {

/// A file operation that failed; the message names the operation, the path and the reason.
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Overrides the persistent data directory; an empty path restores the default. Main thread.
void SetDataDirectory(std::filesystem::path directory);
/// The persistent data directory, created with its parents if missing. The default is
/// $XDG_DATA_HOME/starward when that variable holds an absolute path, else
/// $HOME/.local/share/starward. Throws FileError when it cannot be found or created.
std::filesystem::path DataDirectory();
/// The directory DataDirectory() names, without creating it or touching the disk.
std::filesystem::path DataDirectoryPath();
/// Creates `dir` with its parents where missing; throws FileError naming the reason.
void CreateDirectories(const std::filesystem::path& dir);
/// `name` as a file inside DataDirectory(). Leading slashes are dropped, so "/save.dat" names
/// save.dat in the directory rather than at the filesystem root; an empty name or a ".." part
/// throws std::invalid_argument.
std::filesystem::path DataFilePath(std::string_view name);

/// True when `path` is an existing regular file (or a link to one); directories are not files.
bool FileExists(const std::filesystem::path& path);
/// The whole file, or nothing when it is missing, not a regular file or unreadable.
std::optional<std::vector<uint8_t>> ReadFile(const std::filesystem::path& path);
/// The whole file; throws FileError with the reason when it cannot be read, or when it holds
/// more than `maxBytes` (checked before anything is read, so a huge file costs nothing).
std::vector<uint8_t> ReadFileOrThrow(const std::filesystem::path& path, size_t maxBytes = SIZE_MAX);

/// Why `path` cannot be read whole as a regular file of at most `maxBytes`, in words for a
/// message ("it is a directory, not a regular file", "it holds N bytes, more than the 64 MiB a
/// file may hold here", or the system's reason), or empty when it can; `size` is then its size.
/// Opening never waits, so a pipe or a device is refused rather than blocking.
std::string RegularFileProblem(const std::filesystem::path& path, size_t maxBytes, uint64_t& size);
/// Reads the regular file `path` whole into `out` (left as it was on failure); returns empty, or
/// the problem as RegularFileProblem words it. Never reads more than `maxBytes`.
std::string ReadRegularFile(const std::filesystem::path& path, std::string& out, size_t maxBytes);

/// Replaces `path` with `bytes` so that, whatever happens, the path holds either the old
/// content or the new content whole: the bytes go to a temporary file beside it, are synced to
/// the disk, and the temporary is renamed over the target, whose directory is synced in turn. It
/// returns once the new content is durably in place. The directory must exist. Throws FileError
/// on failure, leaving the old file untouched and no temporary behind; the one exception is an
/// I/O error syncing the directory after the rename, which leaves the new file in place but
/// still throws, since it may not survive a power cut. Safe to call from several threads for
/// different paths (a BackgroundWriter's and the main thread). The first
/// write to a path in a process also removes temporaries of that path left by processes that
/// were killed mid-write (they are named `NAME.tmp-PID-N`; a live process's are kept).
void WriteFileAtomic(const std::filesystem::path& path, std::span<const uint8_t> bytes);

/// Called by WriteFileAtomic once the temporary file is complete and synced, just before it
/// replaces the target. Tests use it to inject a failure there: if it throws, the write is
/// abandoned as any failure is, and the exception propagates unchanged.
using BeforeReplaceHook = std::function<void(const std::filesystem::path& temporary,
                                             const std::filesystem::path& target)>;
/// Installs the hook; an empty function removes it. Main thread.
void SetBeforeReplaceHook(BeforeReplaceHook hook);

/// Called after each change that WriteFileAtomic or MoveAside has completed in the data files,
/// with the path changed. A platform whose files live in memory until it copies them to lasting
/// storage (a browser) copies them from here; a failed write does not call it. It runs on the
/// thread that made the change (a BackgroundWriter's, where saves are written in the background).
using AfterChangeHook = std::function<void(const std::filesystem::path& changed)>;
/// Installs the hook; an empty function removes it. Main thread, with no write under way.
void SetAfterChangeHook(AfterChangeHook hook);

/// What tells one version of a file from another without reading it: device, inode, size and
/// modification time. A file replaced or touched since has another identity.
struct FileIdentity {
  uint64_t device = 0, inode = 0, size = 0;
  int64_t modifiedNs = 0;
  bool operator==(const FileIdentity&) const = default;
};
/// The identity of the regular file at `path`, or nothing when there is none.
std::optional<FileIdentity> IdentifyFile(const std::filesystem::path& path);

/// The bytes last written to a file through it, and the file they became: a write of the same
/// bytes to a file that is still as it was left (same device, inode, size and modification time)
/// does no file work. Used by one thread at a time.
class WriteMemo {
 public:
  /// WriteFileAtomic, unless `path` still holds `bytes` as this memo left it. Returns whether it
  /// wrote; throws as WriteFileAtomic does (and then forgets what it wrote before).
  bool WriteIfChanged(const std::filesystem::path& path, std::span<const uint8_t> bytes);

 private:
  std::string path_;  // empty: nothing known
  std::vector<uint8_t> bytes_;
  FileIdentity file_;
};

/// Renames `path` to the same name with `suffix` appended ("save.dat" -> "save.dat.bad"), to
/// keep a file out of the way without losing it. When that name is taken, ".1", ".2", ... are
/// added after the suffix, so an earlier set-aside file is never overwritten. Returns the new
/// path; throws FileError when `path` cannot be renamed.
std::filesystem::path MoveAside(const std::filesystem::path& path, std::string_view suffix);

}  // namespace sw
