// Counts heap allocations while a scope is open, to show that a frame allocates nothing. Link
// tests/support/alloc_counter.cpp into a test program (zz_test ... SUPPORT) to replace its
// global operator new; a program can hold only one such replacement.
#pragma once

#include <cstddef>

namespace zz::test {

size_t AllocationCount();

class CountAllocations {
 public:
  CountAllocations();
  ~CountAllocations();
  // Allocations made since the scope opened.
  size_t count() const;

 private:
  size_t start_;
};

}  // namespace zz::test
