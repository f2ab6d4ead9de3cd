// The order of the filed entries: addresses rising, equal addresses by bucket
// and then in filing order, whatever order the list gives them in.
#include "compiler/address_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "compiler/name_hash.h"
#include "compiler_run_fixture.h"

namespace {

class AddressSort : public CompilerRunTest {
 protected:
  void Add(const NetAddr& addr, const std::string& name) {
    ASSERT_TRUE(AddNodeField(HashTab, &desc_, addr, name.data(), name.size(), name.size(), 0, 0));
  }

  // The entries' filing numbers in the order the sort gives the address
  // index, and in the order the definition gives.
  void ExpectDefinedOrder() {
    SortBucketEntries(HashTab);
    const EntryTable& t = HashTab.Filed;
    std::vector<uint32_t> sorted, expected(t.cEntries);
    for (uint32_t i = 0; i < t.cEntries; ++i) sorted.push_back(t.room.nodeOrder[t.room.addrOrder[i]]);
    for (uint32_t i = 0; i < t.cEntries; ++i) expected[i] = i;
    auto key = [&t](uint32_t i) {
      const FiledEntry& f = t.entries[i];
      return std::make_tuple(f.entry.addr.zone, f.entry.addr.net, f.entry.addr.node, f.entry.addr.point, f.bucket);
    };
    std::stable_sort(expected.begin(), expected.end(), [&](uint32_t a, uint32_t b) { return key(a) < key(b); });
    EXPECT_TRUE(sorted == expected);
  }
};

// Nets as real lists give them: nodes grouped under hubs, so rising in
// stretches, points after their nodes, a net listed in two places, some
// addresses twice under different and equal names; and one net larger than
// any real one, in random order.
TEST_F(AddressSort, NetsInAnyOrderGiveTheDefinedOrder) {
  std::mt19937 random(7);
  // A bucket takes at most 255 entries: enough names that none fills up,
  // few enough that names share addresses and buckets.
  auto name = [&] { return "Sysop " + std::to_string(random() % 200); };
  for (uint16_t net : {100, 7, 250, 100, 3}) {
    for (int hub = 0; hub < 6; ++hub) {
      for (uint16_t node = 1; node < 40; ++node) {
        if (random() % 3 == 0) continue;
        const uint16_t number = static_cast<uint16_t>(node * 6 + (hub * 5) % 6);
        Add({2, net, number, 0}, name());
        if (random() % 10 == 0) Add({2, net, number, static_cast<uint16_t>(random() % 4)}, name());
      }
    }
  }
  std::vector<uint16_t> big(5000);
  for (uint16_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint16_t>(i % 4000);
  std::shuffle(big.begin(), big.end(), random);
  for (uint16_t node : big) Add({3, 999, node, 0}, name());
  ExpectDefinedOrder();
}

}  // namespace
