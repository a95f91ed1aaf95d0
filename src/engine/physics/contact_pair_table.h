// ContactPairTable: how many Box2D contacts each pair of colliders has touching now, so that a
// pair is reported once however many pieces meet. An open-addressing hash table with linear
// probing and backward-shift deletion; it only allocates when it outgrows its reservation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zz {

class ContactPairTable {
 public:
  // Orders the two ids, so (a, b) and (b, a) name the same pair. Ids are never 0.
  static uint64_t Key(uint32_t idA, uint32_t idB) {
    const uint64_t lo = idA < idB ? idA : idB, hi = idA < idB ? idB : idA;
    return (hi << 32) | lo;
  }

  struct Entry {
    uint64_t key = 0;  // 0: empty slot
    int32_t touching = 0;
    // Trigger pair (else solid), as it was when it began.
    bool trigger = false;
    // Its last contact ended while a collider was rebuilt: the pair waits one step for the
    // new shape to touch again before it counts as ended.
    bool held = false;
  };

  explicit ContactPairTable(size_t reservedPairs = 1024);

  // The pair's entry, made (with touching 0) when it is missing.
  Entry& FindOrAdd(uint64_t key);
  // The pair's entry, or null.
  Entry* Find(uint64_t key);
  void Erase(uint64_t key);
  void Clear();
  size_t size() const { return size_; }

 private:
  size_t SlotOf(uint64_t key) const;
  void Grow();

  std::vector<Entry> slots_;  // size is a power of two
  size_t size_ = 0;
};

}  // namespace zz
