#include "engine/io/BackgroundWriter.h"

#include <algorithm>
#include <exception>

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

BackgroundWriter::BackgroundWriter() : thread_([this] { Run(); }) {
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

uint64_t BackgroundWriter::Submit(std::filesystem::path path, std::vector<uint8_t> bytes) {
  uint64_t ticket = 0;
  {
    std::lock_guard lock(mutex_);
    ticket = nextTicket_++;
    jobs_.push_back({ticket, std::move(path), std::move(bytes)});
  }
  wake_.notify_one();
  return ticket;
}

void BackgroundWriter::TakeFinished(std::vector<Finished>& out) {
  std::lock_guard lock(mutex_);
  for (Finished& f : finished_) out.push_back(std::move(f));
  finished_.clear();
}

void BackgroundWriter::WaitIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return jobs_.empty() && !writing_; });
}

bool BackgroundWriter::Busy() const {
  std::lock_guard lock(mutex_);
  return !jobs_.empty() || writing_;
}

void BackgroundWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;  // stopping, and everything submitted is written
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    writing_ = true;
    lock.unlock();
    Finished done{job.ticket, {}};
    try {
      WriteFileAtomic(job.path, job.bytes);
    } catch (const std::exception& e) {
      done.error = e.what();
    }
    lock.lock();
    writing_ = false;
    finished_.push_back(std::move(done));
    if (jobs_.empty()) idle_.notify_all();
  }
}

void WaitForBackgroundWrites() {
  std::lock_guard lock(RegistryMutex());
  for (BackgroundWriter* w : Writers()) w->WaitIdle();
}

}  // namespace sw
