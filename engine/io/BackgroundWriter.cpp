#include "engine/io/BackgroundWriter.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/io/Files.h"

namespace sw {
namespace {

std::mutex& RegistryMutex() {
  static std::mutex m;
  return m;
}
std::vector<BackgroundWriter*>& Writers() {
  static std::vector<BackgroundWriter*> writers;
  return writers;
}

}  // namespace

BackgroundWriter::BackgroundWriter() {
  // A save's first hand-over should not be the one that grows the buffers.
  finished_.reserve(16);
  thread_ = std::thread([this] { Run(); });
  std::lock_guard lock(RegistryMutex());
  Writers().push_back(this);
}

BackgroundWriter::~BackgroundWriter() {
  {
    std::lock_guard lock(RegistryMutex());
    auto& w = Writers();
    w.erase(std::remove(w.begin(), w.end(), this), w.end());
  }
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

uint64_t BackgroundWriter::Submit(const std::filesystem::path& path, std::vector<uint8_t>& bytes) {
  bool wake = false;
  uint64_t ticket = 0;
  {
    std::lock_guard lock(mutex_);
    ticket = nextTicket_++;
    const std::string& name = path.native();
    if (queued_ > 0 && queue_[queued_ - 1].path == name) {
      // The waiting write to this file is superseded: only the newest bytes need writing.
      Job& newest = queue_[queued_ - 1];
      newest.bytes.swap(bytes);
      newest.ticket = ticket;
    } else {
      if (queued_ == queue_.size()) queue_.emplace_back();
      Job& job = queue_[queued_++];
      job.ticket = ticket;
      job.path.assign(name);
      job.bytes.swap(bytes);
    }
    wake = sleeping_;
  }
  // A writer that is busy looks at the queue when it is done; waking it costs a system call.
  if (wake) wake_.notify_one();
  return ticket;
}

uint64_t BackgroundWriter::Join() {
  std::lock_guard lock(mutex_);
  if (queued_ > 0) return queue_[queued_ - 1].ticket = nextTicket_++;
  if (writing_) return current_.ticket = nextTicket_++;
  return 0;
}

void BackgroundWriter::TakeFinished(std::vector<Finished>& out) {
  std::lock_guard lock(mutex_);
  for (Finished& f : finished_) out.push_back(std::move(f));
  finished_.clear();
}

void BackgroundWriter::WaitIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return queued_ == 0 && !writing_; });
}

bool BackgroundWriter::Busy() const {
  std::lock_guard lock(mutex_);
  return queued_ > 0 || writing_;
}

void BackgroundWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    sleeping_ = true;
    wake_.wait(lock, [this] { return stopping_ || queued_ > 0; });
    sleeping_ = false;
    if (queued_ == 0) return;  // stopping, and everything submitted is written
    // Take the oldest job; its slot keeps this thread's previous buffers for reuse.
    std::swap(current_, queue_[0]);
    std::rotate(queue_.begin(), queue_.begin() + 1, queue_.begin() + static_cast<long>(queued_));
    --queued_;
    writing_ = true;
    lock.unlock();
    Finished done;
    const auto start = std::chrono::steady_clock::now();
    try {
      WriteFileAtomic(current_.path, current_.bytes);
    } catch (const std::exception& e) {
      done.error = e.what();
    } catch (...) {
      done.error = "unknown error";
    }
    done.took = std::chrono::steady_clock::now() - start;
    lock.lock();
    writing_ = false;
    done.ticket = current_.ticket;  // Join may have moved it on during the write
    finished_.push_back(std::move(done));
    if (queued_ == 0) idle_.notify_all();
  }
}

void WaitForBackgroundWrites() {
  std::lock_guard lock(RegistryMutex());
  for (BackgroundWriter* w : Writers()) w->WaitIdle();
}

}  // namespace sw
