#include "compiler/address_sort.h"

// LSD radix sort, eight bits at a time; digits that every key shares are
// skipped, so typical addresses take five or six passes.
void RadixSortByKey(std::vector<KeyedEntry>& v) {
  if (v.empty()) return;
  constexpr int kDigits = 8;
  std::vector<uint32_t> counts(kDigits * 256, 0);
  for (const KeyedEntry& e : v) {
    for (int d = 0; d < kDigits; ++d) ++counts[d * 256 + ((e.key >> (8 * d)) & 0xFF)];
  }
  std::vector<KeyedEntry> tmp(v.size());
  for (int d = 0; d < kDigits; ++d) {
    uint32_t* c = counts.data() + d * 256;
    if (c[(v.front().key >> (8 * d)) & 0xFF] == v.size()) continue;
    uint32_t sum = 0;
    for (int i = 0; i < 256; ++i) {
      const uint32_t n = c[i];
      c[i] = sum;
      sum += n;
    }
    for (const KeyedEntry& e : v) tmp[c[(e.key >> (8 * d)) & 0xFF]++] = e;
    v.swap(tmp);
  }
}
