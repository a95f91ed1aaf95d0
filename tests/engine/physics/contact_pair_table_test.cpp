// ContactPairTable: pairs of collider ids and their touching counts, against a reference map.
#include "engine/physics/contact_pair_table.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace zz {
namespace {

TEST(ContactPairTableTest, Tutorial_CountingAPair) {
  ContactPairTable table(4);
  const uint64_t key = ContactPairTable::Key(7, 3);
  EXPECT_EQ(key, ContactPairTable::Key(3, 7));  // either order names the pair
  EXPECT_EQ(table.Find(key), nullptr);
  table.FindOrAdd(key).touching += 2;
  EXPECT_EQ(table.Find(key)->touching, 2);
  table.Erase(key);
  EXPECT_EQ(table.Find(key), nullptr);
  EXPECT_EQ(table.size(), 0u);
}

TEST(ContactPairTableTest, AgreesWithAMapThroughInsertsErasesAndGrowth) {
  // Small reservation: the table grows several times; few ids: long probe runs to erase from.
  ContactPairTable table(2);
  std::map<uint64_t, int> reference;
  std::mt19937 random(12345);
  std::uniform_int_distribution<uint32_t> id(1, 60);
  for (int op = 0; op < 20000; ++op) {
    const uint64_t key = ContactPairTable::Key(id(random), id(random));
    if (random() % 3 == 0) {
      table.Erase(key);
      reference.erase(key);
    } else {
      ++table.FindOrAdd(key).touching;
      ++reference[key];
    }
    if (op % 97 == 0) {
      ASSERT_EQ(table.size(), reference.size());
      for (auto [k, count] : reference) {
        const ContactPairTable::Entry* e = table.Find(k);
        ASSERT_NE(e, nullptr);
        ASSERT_EQ(e->touching, count);
      }
    }
  }
  table.Clear();
  EXPECT_EQ(table.size(), 0u);
  for (auto [k, count] : reference) EXPECT_EQ(table.Find(k), nullptr);
}

}  // namespace
}  // namespace zz
