/*
 * Replaces the global operator new and delete of the program it is linked into, so that
 * allocations made through new can be counted. The new forms all go through Allocate or
 * AllocateAligned, which raise one shared counter, and the delete forms end in free without
 * lowering it. CountAllocations notes the counter when it is built and later reports the growth
 * since then. Direct calls to malloc are not counted.
 */
#include "support/alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Every replaceable form of new and delete, so each allocation pairs with its own release (a
// sanitizer checks that) and none escapes the count. Out of line, so the compiler never pairs a
// visible `new` with the `free` below.
namespace {

std::atomic<size_t> allocations{0};

void* Allocate(std::size_t size) noexcept {
  // Relaxed order is enough: concurrent additions are not lost, and no other data is published
  // through the counter. A request that then fails is counted too.
  allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which OrThrow would take for exhausted memory, so a request for 0
  // bytes asks for 1.
  return std::malloc(size ? size : 1);
}

void* AllocateAligned(std::size_t size, std::align_val_t align) noexcept {
  allocations.fetch_add(1, std::memory_order_relaxed);
  std::size_t alignment = static_cast<std::size_t>(align);
  // posix_memalign rejects an alignment below the size of a pointer; with 8-byte pointers, 4
  // becomes 8.
  if (alignment < sizeof(void*)) alignment = sizeof(void*);
  void* p = nullptr;
  return posix_memalign(&p, alignment, size ? size : 1) == 0 ? p : nullptr;
}

// Only the throwing forms pass through here; the nothrow forms hand the null back to the caller.
void* OrThrow(void* p) {
  if (!p) throw std::bad_alloc();
  return p;
}

}  // namespace

[[gnu::noinline]] void* operator new(std::size_t size) { return OrThrow(Allocate(size)); }
[[gnu::noinline]] void* operator new[](std::size_t size) { return OrThrow(Allocate(size)); }
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
[[gnu::noinline]] void* operator new(std::size_t size, std::align_val_t align) {
  return OrThrow(AllocateAligned(size, align));
}
[[gnu::noinline]] void* operator new[](std::size_t size, std::align_val_t align) {
  return OrThrow(AllocateAligned(size, align));
}
[[gnu::noinline]] void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, align);
}
[[gnu::noinline]] void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, align);
}

// Size and alignment can be ignored in all these forms, because free accepts memory from both
// malloc and posix_memalign.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

namespace zz::test {

size_t AllocationCount() { return allocations.load(std::memory_order_relaxed); }
CountAllocations::CountAllocations() : start_(AllocationCount()) {}
CountAllocations::~CountAllocations() = default;
// Counts allocations of all threads, and releases do not reduce it: one new followed by its delete
// still gives 1.
size_t CountAllocations::count() const { return AllocationCount() - start_; }

}  // namespace zz::test
