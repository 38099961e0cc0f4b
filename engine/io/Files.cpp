// File access goes through POSIX calls rather than iostreams so that every failure carries its
// errno reason and so that the atomic write can fsync the file and its directory.
#include "engine/io/Files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <utility>

namespace sw {

namespace fs = std::filesystem;

namespace {

fs::path& DataDirectoryOverride() {
  static fs::path dir;
  return dir;
}

BeforeReplaceHook& ReplaceHook() {
  static BeforeReplaceHook hook;
  return hook;
}

AfterChangeHook& ChangeHook() {
  static AfterChangeHook hook;
  return hook;
}

void Changed(const fs::path& path) {
  if (const AfterChangeHook& hook = ChangeHook()) hook(path);
}

[[noreturn]] void Fail(std::string_view operation, const fs::path& path, int error) {
  throw FileError(std::string(operation) + ": \"" + path.string() +
                  "\": " + std::generic_category().message(error));
}

// Closes a descriptor on scope exit unless released; close errors matter only where checked.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int Get() const { return fd_; }
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// Opens `path` for reading without ever waiting: a pipe with no writer or a device would
// otherwise block in open(2). Non-blocking mode is dropped again once the file is known to be
// regular (it means nothing for one).
int OpenForReading(const fs::path& path, struct stat& st) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -errno;
  if (::fstat(fd, &st) != 0) {
    int error = errno;
    ::close(fd);
    return -error;
  }
  if (S_ISREG(st.st_mode)) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// Reads the whole file, or returns the errno that stopped it (EFBIG beyond maxBytes; EISDIR
// for a directory and EINVAL for any other file that is not a regular one).
template <class Bytes>
int ReadAll(const fs::path& path, Bytes& out, size_t maxBytes = SIZE_MAX) {
  struct stat st {};
  Fd fd(OpenForReading(path, st));
  if (fd.Get() < 0) return -fd.Get();
  if (!S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  if (static_cast<uintmax_t>(st.st_size) > maxBytes) return EFBIG;
  out.clear();
  out.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd.Get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return 0;
    // The file may grow while it is read.
    if (static_cast<size_t>(n) > maxBytes - out.size()) return EFBIG;
    out.insert(out.end(), buf, buf + n);
  }
}

const char* KindOfFile(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

std::string SizeText(size_t bytes) {
  if (bytes % (1024 * 1024) == 0) return std::to_string(bytes / (1024 * 1024)) + " MiB";
  return std::to_string(bytes) + " bytes";
}

// Removes `name.tmp-PID-N` files in `dir` whose writing process is gone: a process killed
// between creating its temporary and renaming it leaves one behind. Once per path and process.
void RemoveStaleTemporaries(const fs::path& dir, const std::string& name) {
  // Saves may run on a writer thread while another file is written on the main thread.
  static std::mutex mutex;
  static std::set<std::string> cleaned;
  {
    std::lock_guard lock(mutex);
    if (!cleaned.insert((dir / name).string()).second) return;
  }
  const std::string prefix = name + ".tmp-";
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string file = it->path().filename().string();
    if (!file.starts_with(prefix)) continue;
    const std::string rest = file.substr(prefix.size());
    const size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string::npos) continue;
    if (rest.find_first_not_of("0123456789") != dash) continue;
    if (rest.size() == dash + 1 || rest.find_first_not_of("0123456789", dash + 1) != rest.npos)
      continue;
    const long pid = std::strtol(rest.c_str(), nullptr, 10);
    if (pid <= 0 || pid == ::getpid()) continue;
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;  // still running
    ::unlink(it->path().c_str());
  }
}

int WriteAll(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<size_t>(n);
  }
  return 0;
}

}  // namespace

void SetDataDirectory(fs::path directory) {
  DataDirectoryOverride() = std::move(directory);
}

fs::path DataDirectoryPath() {
  fs::path dir = DataDirectoryOverride();
  if (dir.empty()) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    if (xdg != nullptr && fs::path(xdg).is_absolute()) {
      dir = fs::path(xdg) / "starward";
    } else if (home != nullptr && *home != '\0') {
      dir = fs::path(home) / ".local" / "share" / "starward";
    } else {
      throw FileError("DataDirectory: neither XDG_DATA_HOME nor HOME is set");
    }
  }
  return dir;
}

fs::path DataDirectory() {
  fs::path dir = DataDirectoryPath();
  CreateDirectories(dir);
  return dir;
}

void CreateDirectories(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) Fail("DataDirectory: cannot create", dir, ec.value());
}

fs::path DataFilePath(std::string_view name) {
  while (!name.empty() && name.front() == '/') name.remove_prefix(1);
  fs::path relative(name);
  if (relative.empty() || relative.filename().empty()) {
    throw std::invalid_argument("DataFilePath: no file name in \"" + std::string(name) + "\"");
  }
  for (const fs::path& part : relative) {
    if (part == "..") {
      throw std::invalid_argument("DataFilePath: \"" + std::string(name) +
                                  "\" leaves the data directory");
    }
  }
  return DataDirectory() / relative;
}

bool FileExists(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

std::string RegularFileProblem(const fs::path& path, size_t maxBytes, uint64_t& size) {
  struct stat st {};
  Fd fd(OpenForReading(path, st));
  if (fd.Get() < 0) return std::generic_category().message(-fd.Get());
  if (!S_ISREG(st.st_mode)) {
    const std::string kind = KindOfFile(st.st_mode);
    return kind == "not a regular file" ? "it is not a regular file"
                                        : "it is " + kind + ", not a regular file";
  }
  if (static_cast<uintmax_t>(st.st_size) > maxBytes)
    return "it holds " + std::to_string(st.st_size) + " bytes, more than the " +
           SizeText(maxBytes) + " a file may hold here";
  size = static_cast<uint64_t>(st.st_size);
  return {};
}

std::string ReadRegularFile(const fs::path& path, std::string& out, size_t maxBytes) {
  uint64_t size = 0;
  if (std::string problem = RegularFileProblem(path, maxBytes, size); !problem.empty())
    return problem;
  std::string text;
  if (int error = ReadAll(path, text, maxBytes); error != 0) {
    if (error == EFBIG) return "it grew past the " + SizeText(maxBytes) + " a file may hold here";
    if (error == EISDIR || error == EINVAL) return "it is not a regular file";
    return std::generic_category().message(error);
  }
  out = std::move(text);
  return {};
}

std::optional<std::vector<uint8_t>> ReadFile(const fs::path& path) {
  std::vector<uint8_t> bytes;
  if (ReadAll(path, bytes) != 0) return std::nullopt;
  return bytes;
}

std::vector<uint8_t> ReadFileOrThrow(const fs::path& path, size_t maxBytes) {
  std::vector<uint8_t> bytes;
  if (int error = ReadAll(path, bytes, maxBytes); error != 0) {
    if (error == EFBIG) {
      throw FileError("ReadFile: cannot read: \"" + path.string() + "\": larger than " +
                      std::to_string(maxBytes) + " bytes");
    }
    if (error == EISDIR || error == EINVAL) {
      // Said for what it is: "Is a directory" or "Invalid argument" tells a player little.
      uint64_t size = 0;
      const std::string problem = RegularFileProblem(path, SIZE_MAX, size);
      if (!problem.empty())
        throw FileError("ReadFile: cannot read: \"" + path.string() + "\": " + problem);
    }
    Fail("ReadFile: cannot read", path, error);
  }
  return bytes;
}

void WriteFileAtomic(const fs::path& path, std::span<const uint8_t> bytes) {
  if (path.filename().empty()) {
    throw FileError("WriteFileAtomic: \"" + path.string() + "\" names no file");
  }
  fs::path dir = path.parent_path();
  if (dir.empty()) dir = ".";
  RemoveStaleTemporaries(dir, path.filename().string());
  // Unique per process and call, so a temporary left by a crash never blocks a later write.
  static std::atomic<unsigned> counter = 0;
  fs::path temporary = dir / (path.filename().string() + ".tmp-" + std::to_string(::getpid()) +
                              "-" + std::to_string(++counter));
  const char* operation = "WriteFileAtomic: cannot write";

  Fd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (fd.Get() < 0) Fail(operation, path, errno);
  auto abandon = [&](int error) {
    if (fd.Get() >= 0) ::close(fd.Release());
    ::unlink(temporary.c_str());
    Fail(operation, path, error);
  };
  if (int error = WriteAll(fd.Get(), bytes); error != 0) abandon(error);
  if (::fsync(fd.Get()) != 0) abandon(errno);
  // close can report a deferred write error (e.g. on network filesystems).
  if (::close(fd.Release()) != 0) abandon(errno);

  if (const BeforeReplaceHook& hook = ReplaceHook()) {
    try {
      hook(temporary, path);
    } catch (...) {
      ::unlink(temporary.c_str());
      throw;
    }
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) abandon(errno);

  // Sync the directory so the rename itself survives a power cut. A filesystem that cannot sync
  // directories is no reason to report failure; an I/O error is: the new file is in place, but
  // nobody may count on it after a power cut.
  Fd dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dirFd.Get() >= 0 && ::fsync(dirFd.Get()) != 0 && errno != EINVAL && errno != ENOTSUP) {
    Fail("WriteFileAtomic: cannot sync the directory of", path, errno);
  }
  Changed(path);
}

std::optional<FileIdentity> IdentifyFile(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                      static_cast<uint64_t>(st.st_size),
                      static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

bool WriteMemo::WriteIfChanged(const fs::path& path, std::span<const uint8_t> bytes) {
  if (!path_.empty() && path_ == path.native() &&
      std::equal(bytes.begin(), bytes.end(), bytes_.begin(), bytes_.end()) &&
      IdentifyFile(path) == file_) {
    return false;
  }
  path_.clear();  // until the new file is in place
  WriteFileAtomic(path, bytes);
  if (std::optional<FileIdentity> written = IdentifyFile(path)) {
    bytes_.assign(bytes.begin(), bytes.end());
    file_ = *written;
    path_.assign(path.native());
  }
  return true;
}

void SetBeforeReplaceHook(BeforeReplaceHook hook) {
  ReplaceHook() = std::move(hook);
}

void SetAfterChangeHook(AfterChangeHook hook) {
  ChangeHook() = std::move(hook);
}

fs::path MoveAside(const fs::path& path, std::string_view suffix) {
  if (suffix.empty()) throw std::invalid_argument("MoveAside: the suffix is empty");
  std::string base = path.string() + std::string(suffix);
  fs::path target = base;
  std::error_code ec;
  for (int i = 1; fs::exists(fs::symlink_status(target, ec)); ++i) {
    if (i > 9999) Fail("MoveAside: no free name for", path, EEXIST);
    target = base + "." + std::to_string(i);
  }
  if (::rename(path.c_str(), target.c_str()) != 0) Fail("MoveAside: cannot rename", path, errno);
  Changed(target);
  return target;
}

}  // namespace sw
