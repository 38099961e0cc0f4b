#pragma once

// Whole-file atomic writes (WriteFileAtomic) done in order on a thread of
// their own, so that neither a write's two syncs nor the encoding of its bytes
// holds the frame. The caller submits bytes, or a function that encodes them,
// and learns of each submission's end, in order, from TakeFinished; WaitIdle
// blocks until every submitted write has ended (a load, a quit or a scene
// change, so that nothing written is lost or read stale).
//
// Only the newest bytes for a file need writing: a submission that comes while
// an earlier one to the same file still waits (not started) takes its place,
// and the two end together. Bytes equal to those the writer last wrote, to a
// file still as it left it, do no file work (WriteMemo). The file therefore
// always ends as the last submission left it, and each submission still
// learns its outcome, in order.
//
// The caller's thread never waits for file work: the mutex guards only the
// hand-over of a job, byte buffers change hands by swap (no allocation once
// their capacity suffices), and the writer is woken only when it sleeps.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/io/Files.h"

namespace sw {

class BackgroundWriter {
 public:
  struct Finished {
    /// The newest submission this write covered; it also ends every earlier one not yet ended.
    uint64_t ticket = 0;
    std::string error;                 // empty when the new file is durably in place
    bool wrote = false;                // false when the file already held the bytes, or on error
    std::chrono::nanoseconds took{0};  // the file work's own duration, on the writer thread
  };
  /// Makes a submission's bytes on the writer thread; what it throws ends that submission as
  /// failed. It must not touch anything the submitting thread goes on changing.
  using Encoder = std::function<std::vector<uint8_t>()>;

  BackgroundWriter();
  ~BackgroundWriter();  // waits for the writes submitted, then ends the thread
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  /// Queues a write of `bytes` to `path`, creating its directory on the writer thread where
  /// missing; returns its ticket (1, 2, ...). The bytes are taken by
  /// swap: on return `bytes` holds a buffer of unspecified content for the caller to reuse.
  uint64_t Submit(const std::filesystem::path& path, std::vector<uint8_t>& bytes);
  /// Queues a write to `path` of the bytes `encode` returns, called on the writer thread.
  uint64_t Submit(const std::filesystem::path& path, Encoder encode);
  /// Moves the writes that ended since the last call into `out`, oldest first.
  void TakeFinished(std::vector<Finished>& out);
  /// Blocks until every submitted write has ended.
  void WaitIdle();
  /// Whether any submitted write has not ended yet.
  bool Busy() const;

 private:
  struct Job {
    uint64_t ticket = 0;
    std::string path;
    std::vector<uint8_t> bytes;
    Encoder encode;  // when set, makes `bytes`
  };
  /// The waiting job that a new submission to `path` fills: the newest waiting one when it is
  /// for the same file (superseded), else a new slot at the end. Under the mutex.
  Job& SlotFor(const std::filesystem::path& path, uint64_t ticket);
  void WakeIfSleeping(bool sleeping);
  void Run();

  mutable std::mutex mutex_;
  std::condition_variable wake_, idle_;
  // Slots [0, queued_) wait in order; the slots past them keep their buffers for reuse.
  std::vector<Job> queue_;
  size_t queued_ = 0;
  Job current_;     // the write under way; only the writer thread touches it
  WriteMemo memo_;  // only the writer thread touches it
  std::vector<Finished> finished_;
  uint64_t nextTicket_ = 1;
  bool writing_ = false;
  bool sleeping_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

/// Every BackgroundWriter's WaitIdle: the engine calls it before a scene change.
void WaitForBackgroundWrites();

}  // namespace sw
