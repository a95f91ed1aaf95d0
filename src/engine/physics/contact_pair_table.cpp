#include "engine/physics/contact_pair_table.h"

namespace zz {
namespace {

size_t PowerOfTwoAtLeast(size_t n) {
  size_t p = 16;
  while (p < n) p <<= 1;
  return p;
}

}  // namespace

ContactPairTable::ContactPairTable(size_t reservedPairs) : slots_(PowerOfTwoAtLeast(reservedPairs * 2)) {}

size_t ContactPairTable::SlotOf(uint64_t key) const {
  // Fibonacci hashing spreads the packed ids over the table.
  return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & (slots_.size() - 1);
}

ContactPairTable::Entry* ContactPairTable::Find(uint64_t key) {
  const size_t mask = slots_.size() - 1;
  for (size_t i = SlotOf(key);; i = (i + 1) & mask) {
    if (slots_[i].key == key) return &slots_[i];
    if (slots_[i].key == 0) return nullptr;
  }
}

ContactPairTable::Entry& ContactPairTable::FindOrAdd(uint64_t key) {
  if ((size_ + 1) * 2 > slots_.size()) Grow();
  const size_t mask = slots_.size() - 1;
  size_t i = SlotOf(key);
  for (;; i = (i + 1) & mask) {
    if (slots_[i].key == key) return slots_[i];
    if (slots_[i].key == 0) break;
  }
  slots_[i] = Entry{key, 0, false, false};
  ++size_;
  return slots_[i];
}

void ContactPairTable::Erase(uint64_t key) {
  const size_t mask = slots_.size() - 1;
  size_t i = SlotOf(key);
  while (slots_[i].key != key) {
    if (slots_[i].key == 0) return;
    i = (i + 1) & mask;
  }
  // Backward shift: pull later entries of the run into the hole so lookups never stop early.
  size_t hole = i;
  for (size_t j = (i + 1) & mask; slots_[j].key != 0; j = (j + 1) & mask) {
    const size_t home = SlotOf(slots_[j].key);
    // Move j into the hole when its home is not in the cyclic range (hole, j].
    const bool homeInRange = hole <= j ? (home > hole && home <= j) : (home > hole || home <= j);
    if (!homeInRange) {
      slots_[hole] = slots_[j];
      hole = j;
    }
  }
  slots_[hole] = Entry{};
  --size_;
}

void ContactPairTable::Clear() {
  for (Entry& e : slots_) e = Entry{};
  size_ = 0;
}

void ContactPairTable::Grow() {
  std::vector<Entry> old;
  old.swap(slots_);
  slots_.assign(old.size() * 2, Entry{});
  size_ = 0;
  for (const Entry& e : old)
    if (e.key != 0) FindOrAdd(e.key) = e;
}

}  // namespace zz
