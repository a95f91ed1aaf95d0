// Counts heap allocations while a scope is open, to show that a frame allocates nothing.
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
