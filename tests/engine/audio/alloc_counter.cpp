// Counts every C++ heap allocation of the audio test program, so a test can show that playing
// sounds reaches no allocator.
#include <atomic>
#include <cstdlib>
#include <new>

namespace zz::testing_audio {
std::atomic<size_t> allocations{0};
}

void* operator new(std::size_t size) {
  zz::testing_audio::allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
