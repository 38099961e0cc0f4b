#pragma once

// Counts heap allocations by replacing the global operator new. Include it in
// exactly one source file of a benchmark program (each benchmark is one file),
// then compare AllocationCount() before and after the work measured.

#include <atomic>
#include <cstdlib>
#include <new>

namespace sw::bench {
inline std::atomic<long> gAllocations{0};
inline long AllocationCount() {
  return gAllocations.load(std::memory_order_relaxed);
}
}  // namespace sw::bench

void* operator new(std::size_t n) {
  sw::bench::gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  return operator new(n);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
