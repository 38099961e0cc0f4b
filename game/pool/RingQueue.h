#pragma once

// A first-in-first-out queue on a ring buffer. Taking from the head and
// appending at the tail move two indices and never allocate; only an append
// to a full ring does, doubling the buffer and laying its items out in queue
// order again. A pool that hands a copy out and puts it back each request
// therefore allocates only when it grows.

#include <cstddef>
#include <utility>
#include <vector>

#include "engine/core/Errors.h"

namespace starward {

template <class T>
class RingQueue {
 public:
  size_t Count() const { return count_; }
  bool Empty() const { return count_ == 0; }
  size_t Capacity() const { return slots_.size(); }

  /// Makes room for `capacity` items so that appends up to it do not allocate.
  void Reserve(size_t capacity) {
    if (capacity > slots_.size()) Relayout(capacity);
  }

  /// The item `i` places behind the head (0 is the head).
  const T& At(size_t i) const {
    if (i >= count_) throw sw::EngineError("queue position out of range");
    return slots_[Wrap(head_ + i)];
  }
  const T& Front() const { return At(0); }

  /// Removes and returns the head.
  T Pop() {
    if (count_ == 0) throw sw::EngineError("cannot take from an empty queue");
    T item = std::move(slots_[head_]);
    slots_[head_] = T{};
    head_ = Wrap(head_ + 1);
    --count_;
    return item;
  }

  void Push(T item) {
    if (count_ == slots_.size()) Relayout(slots_.empty() ? 4 : slots_.size() * 2);
    slots_[Wrap(head_ + count_)] = std::move(item);
    ++count_;
  }

 private:
  size_t Wrap(size_t i) const { return i < slots_.size() ? i : i - slots_.size(); }

  void Relayout(size_t capacity) {
    std::vector<T> next(capacity);
    for (size_t i = 0; i < count_; ++i) next[i] = std::move(slots_[Wrap(head_ + i)]);
    slots_ = std::move(next);
    head_ = 0;
  }

  std::vector<T> slots_;  // the ring; its size is the capacity
  size_t head_ = 0;
  size_t count_ = 0;
};

}  // namespace starward
