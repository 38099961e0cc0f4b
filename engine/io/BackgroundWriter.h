#pragma once

// Whole-file atomic writes (WriteFileAtomic) done in order on a thread of
// their own, so that a write's two syncs never hold the frame. The caller
// submits bytes and learns of each write's end, in submission order, from
// TakeFinished; WaitIdle blocks until every submitted write has ended (a quit
// or a scene change, so that nothing written is lost or read stale).
//
// Only the newest bytes for a file need writing: a write submitted while an
// earlier one to the same file still waits (not started) takes its place, and
// the two end together. The file therefore always ends as the last submission
// left it, and each submission still learns its outcome, in order.
//
// The caller's thread never waits for file work: the mutex guards only the
// hand-over of a job, byte buffers change hands by swap (no allocation once
// their capacity suffices), and the writer is woken only when it sleeps.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sw {

class BackgroundWriter {
 public:
  struct Finished {
    /// The newest submission this write covered; it also ends every earlier one not yet ended.
    uint64_t ticket = 0;
    std::string error;                 // empty when the new file is durably in place
    std::chrono::nanoseconds took{0};  // the file work's own duration, on the writer thread
  };

  BackgroundWriter();
  ~BackgroundWriter();  // waits for the writes submitted, then ends the thread
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  /// Queues a write of `bytes` to `path`; returns its ticket (1, 2, ...). The bytes are taken by
  /// swap: on return `bytes` holds a buffer of unspecified content for the caller to reuse.
  uint64_t Submit(const std::filesystem::path& path, std::vector<uint8_t>& bytes);
  /// A submission of the same bytes to the same file as the newest one, while that has not
  /// ended: it does no file work of its own and ends with it. Returns its ticket, or 0 (nothing
  /// taken) when every write has ended.
  uint64_t Join();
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
  };
  void Run();

  mutable std::mutex mutex_;
  std::condition_variable wake_, idle_;
  // Slots [0, queued_) wait in order; the slots past them keep their buffers for reuse.
  std::vector<Job> queue_;
  size_t queued_ = 0;
  Job current_;  // the write under way; its ticket is read and moved on only under the mutex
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
