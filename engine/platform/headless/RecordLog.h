#pragma once

// A bounded record of calls for headless backends: the newest `Capacity()`
// records are kept, so a long headless run neither grows without end nor
// allocates once the buffer is full and its slots are reused.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sw {

template <class T>
class RecordLog {
 public:
  explicit RecordLog(size_t capacity = 4096) : capacity_(capacity > 0 ? capacity : 1) {}

  /// The slot for a new record, overwriting the oldest once full; the caller fills it in.
  T& Append() {
    ++total_;
    if (items_.size() < capacity_) return items_.emplace_back();
    T& slot = items_[head_];
    head_ = (head_ + 1) % capacity_;
    return slot;
  }

  /// Records kept, oldest first.
  size_t Size() const { return items_.size(); }
  bool Empty() const { return items_.empty(); }
  const T& operator[](size_t i) const { return items_[(head_ + i) % items_.size()]; }
  const T& Back() const { return (*this)[items_.size() - 1]; }
  /// Records made since the last `Clear`, including those no longer kept.
  uint64_t Total() const { return total_; }
  size_t Capacity() const { return capacity_; }
  void Clear() {
    items_.clear();
    head_ = 0;
    total_ = 0;
  }

 private:
  size_t capacity_;
  std::vector<T> items_;
  size_t head_ = 0;  // index of the oldest record once the buffer is full
  uint64_t total_ = 0;
};

}  // namespace sw
