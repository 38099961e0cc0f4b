#pragma once

// Counts heap allocations by replacing the global operator new (plain,
// array, nothrow and aligned forms). Include it in exactly one source file of
// a benchmark program (each benchmark is one file), then compare
// AllocationCount() before and after the work measured.

#include <atomic>
#include <cstdlib>
#include <new>

namespace sw::bench {
inline std::atomic<long> gAllocations{0};
inline long AllocationCount() {
  return gAllocations.load(std::memory_order_relaxed);
}

inline void* CountedAllocate(std::size_t size) noexcept {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
inline void* CountedAllocateAligned(std::size_t size, std::align_val_t align) noexcept {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  std::size_t a = static_cast<std::size_t>(align);
  return std::aligned_alloc(a, (size + a - 1) / a * a);
}
inline void* OrThrow(void* p) {
  if (!p) throw std::bad_alloc();
  return p;
}
}  // namespace sw::bench

void* operator new(std::size_t n) {
  return sw::bench::OrThrow(sw::bench::CountedAllocate(n));
}
void* operator new[](std::size_t n) {
  return sw::bench::OrThrow(sw::bench::CountedAllocate(n));
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  return sw::bench::CountedAllocate(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  return sw::bench::CountedAllocate(n);
}
void* operator new(std::size_t n, std::align_val_t a) {
  return sw::bench::OrThrow(sw::bench::CountedAllocateAligned(n, a));
}
void* operator new[](std::size_t n, std::align_val_t a) {
  return sw::bench::OrThrow(sw::bench::CountedAllocateAligned(n, a));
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
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
