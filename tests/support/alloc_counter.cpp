#include "support/alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<size_t> allocations{0};
}

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace zz::test {

size_t AllocationCount() { return allocations.load(std::memory_order_relaxed); }
CountAllocations::CountAllocations() : start_(AllocationCount()) {}
CountAllocations::~CountAllocations() = default;
size_t CountAllocations::count() const { return AllocationCount() - start_; }

}  // namespace zz::test
