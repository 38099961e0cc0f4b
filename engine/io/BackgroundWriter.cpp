#include "engine/io/BackgroundWriter.h"

#include <algorithm>
#include <exception>
#include <utility>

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
  // The first hand-overs should not be the ones that grow the containers.
  queue_.reserve(4);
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

BackgroundWriter::Job& BackgroundWriter::SlotFor(const std::filesystem::path& path,
                                                 uint64_t ticket) {
  const std::string& name = path.native();
  if (queued_ == 0 || queue_[queued_ - 1].path != name) {
    if (queued_ == queue_.size()) queue_.emplace_back();
    queue_[queued_++].path.assign(name);
  }
  // A waiting write to this file is superseded: only the newest bytes need writing.
  Job& job = queue_[queued_ - 1];
  job.ticket = ticket;
  return job;
}

void BackgroundWriter::WakeIfSleeping(bool sleeping) {
  // A writer that is busy looks at the queue when it is done; waking it costs a system call.
  if (sleeping) wake_.notify_one();
}

uint64_t BackgroundWriter::Submit(const std::filesystem::path& path, std::vector<uint8_t>& bytes) {
  std::unique_lock lock(mutex_);
  const uint64_t ticket = nextTicket_++;
  Job& job = SlotFor(path, ticket);
  job.bytes.swap(bytes);
  Encoder superseded = std::move(job.encode);
  job.encode = nullptr;
  const bool sleeping = sleeping_;
  lock.unlock();
  WakeIfSleeping(sleeping);
  return ticket;
}

uint64_t BackgroundWriter::Submit(const std::filesystem::path& path, Encoder encode) {
  std::unique_lock lock(mutex_);
  const uint64_t ticket = nextTicket_++;
  Job& job = SlotFor(path, ticket);
  // The superseded encoder (and what it holds) is released outside the lock.
  std::swap(job.encode, encode);
  const bool sleeping = sleeping_;
  lock.unlock();
  WakeIfSleeping(sleeping);
  return ticket;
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
    done.ticket = current_.ticket;
    try {
      if (current_.encode) current_.bytes = current_.encode();
      const auto start = std::chrono::steady_clock::now();
      const std::filesystem::path path(current_.path);
      CreateDirectories(path.parent_path());
      done.wrote = memo_.WriteIfChanged(path, current_.bytes);
      done.took = std::chrono::steady_clock::now() - start;
    } catch (const std::exception& e) {
      done.error = e.what();
    } catch (...) {
      done.error = "unknown error";
    }
    current_.encode = nullptr;  // what it holds is released here, not on the submitting thread
    lock.lock();
    writing_ = false;
    finished_.push_back(std::move(done));
    if (queued_ == 0) idle_.notify_all();
  }
}

void WaitForBackgroundWrites() {
  std::lock_guard lock(RegistryMutex());
  for (BackgroundWriter* w : Writers()) w->WaitIdle();
}

}  // namespace sw
