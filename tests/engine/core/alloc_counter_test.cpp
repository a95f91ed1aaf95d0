// The tests' allocation counter sees every form of new, and each form's memory goes back through
// its own delete: a sanitizer build checks the pairing, and a form left out would both escape the
// count and pair the library's new with this program's free.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <new>

#include "support/alloc_counter.h"

namespace zz {
namespace {

struct alignas(64) Wide {
  char bytes[64];
};

// Through a volatile pointer, so the compiler cannot leave out a new that it sees deleted.
template <typename T>
T* Kept(T* p) {
  T* volatile sink = p;
  return sink;
}

TEST(AllocCounterTest, EveryFormOfNewCountsAndPairsWithItsDelete) {
  struct Case {
    const char* name;
    std::function<void()> allocateAndFree;
  };
  const Case cases[] = {
      {"new", [] { delete Kept(new int(1)); }},
      {"new[]", [] { delete[] Kept(new int[4]); }},
      {"nothrow new", [] { delete Kept(new (std::nothrow) int(1)); }},
      {"nothrow new[]", [] { delete[] Kept(new (std::nothrow) int[4]); }},
      {"aligned new",
       [] {
         Wide* w = Kept(new Wide);
         EXPECT_EQ(reinterpret_cast<std::uintptr_t>(w) % 64, 0u);
         delete w;
       }},
      {"aligned new[]", [] { delete[] Kept(new Wide[3]); }},
      {"aligned nothrow new", [] { delete Kept(new (std::nothrow) Wide); }},
      {"operator new, nothrow delete",
       [] { ::operator delete(::operator new(16, std::nothrow), std::nothrow); }},
      {"aligned operator new, sized delete",
       [] { ::operator delete(::operator new(128, std::align_val_t{256}), 128, std::align_val_t{256}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::CountAllocations count;
    c.allocateAndFree();
    EXPECT_EQ(count.count(), 1u);
  }
}

}  // namespace
}  // namespace zz
