#pragma once

// Whole-file atomic writes (WriteFileAtomic) done in order on a thread of
// their own, so that a write's two syncs never hold the frame. The caller
// submits bytes and learns of each write's end, in submission order, from
// TakeFinished; WaitIdle blocks until every submitted write has ended (a quit
// or a scene change, so that nothing written is lost or read stale).

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sw {

class BackgroundWriter {
 public:
  struct Finished {
    uint64_t ticket = 0;
    std::string error;  // empty when the new file is durably in place
  };

  BackgroundWriter();
  ~BackgroundWriter();  // waits for the writes submitted, then ends the thread
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  /// Queues a write of `bytes` to `path`; returns its ticket (1, 2, ...).
  uint64_t Submit(std::filesystem::path path, std::vector<uint8_t> bytes);
  /// Moves the writes that ended since the last call into `out`, oldest first.
  void TakeFinished(std::vector<Finished>& out);
  /// Blocks until every submitted write has ended.
  void WaitIdle();
  /// Whether any submitted write has not ended yet.
  bool Busy() const;

 private:
  struct Job {
    uint64_t ticket;
    std::filesystem::path path;
    std::vector<uint8_t> bytes;
  };
  void Run();

  mutable std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<Job> jobs_;
  std::vector<Finished> finished_;
  uint64_t nextTicket_ = 1;
  bool writing_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

/// Every BackgroundWriter's WaitIdle: the engine calls it before a scene change.
void WaitForBackgroundWrites();

}  // namespace sw
