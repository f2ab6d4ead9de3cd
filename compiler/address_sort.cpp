#include "compiler/address_sort.h"

#include <algorithm>
#include <cstdio>

#include "compiler/name_hash.h"

// A nodelist lists its nets one after the other, and within a net its nodes
// (each followed by its points) mostly by rising number, sometimes grouped
// under their hubs. So the entries are ordered in three cheap steps instead
// of a full sort by address: cut the filing order into runs of one net, put
// the runs in net order (a few thousand of them), and sort a net's entries
// by node and point only when they are not already in that order.

namespace {

inline uint32_t NetKeyOf(const FiledEntry& e) { return (uint32_t{e.entry.addr.zone} << 16) | e.entry.addr.net; }
inline uint32_t NodeKeyOf(const FiledEntry& e) { return (uint32_t{e.entry.addr.node} << 16) | e.entry.addr.point; }

// Cuts the filing order into runs of entries in one net, noting for each
// whether its node.point strictly rises. One pass, one compare per entry.
uint32_t FindNetRuns(const FiledEntry* e, uint32_t n, NetRun* runs) {
  uint32_t cRuns = 0;
  for (uint32_t i = 0; i < n;) {
    const uint32_t net = NetKeyOf(e[i]);
    uint32_t prev = NodeKeyOf(e[i]);
    uint32_t fAscending = 1;
    uint32_t j = i + 1;
    for (; j < n && NetKeyOf(e[j]) == net; ++j) {
      const uint32_t key = NodeKeyOf(e[j]);
      fAscending &= key > prev ? 1u : 0u;
      prev = key;
    }
    runs[cRuns++] = NetRun{net, i, j - i, fAscending};
    i = j;
  }
  return cRuns;
}

// Stable sort of the entry numbers a[0..m) by key(entry): a natural merge
// sort, which merges the rising stretches the numbers already form, so it
// costs O(m) on sorted input and O(m log r) for r stretches. tmp has room for
// m numbers.
template <class Key>
void NaturalMergeSort(uint32_t* a, uint32_t m, uint32_t* tmp, Key key) {
  auto stretchEnd = [&](const uint32_t* v, uint32_t i) {
    while (i + 1 < m && !(key(v[i + 1]) < key(v[i]))) ++i;
    return i + 1;
  };
  if (m < 2 || stretchEnd(a, 0) == m) return;
  uint32_t* src = a;
  uint32_t* dst = tmp;
  for (;;) {
    uint32_t cMerged = 0;
    for (uint32_t i = 0; i < m; ++cMerged) {
      const uint32_t mid = stretchEnd(src, i);
      const uint32_t end = mid < m ? stretchEnd(src, mid) : m;
      uint32_t l = i, r = mid, o = i;
      while (l < mid && r < end) dst[o++] = key(src[r]) < key(src[l]) ? src[r++] : src[l++];
      while (l < mid) dst[o++] = src[l++];
      while (r < end) dst[o++] = src[r++];
      i = end;
    }
    std::swap(src, dst);
    if (cMerged <= 1) break;
  }
  if (src != a) std::copy(src, src + m, a);
}

// Nets of up to this many entries (every net of a real nodelist) are sorted
// as 64-bit keys in a buffer on the stack.
constexpr uint32_t kPackedNet = 4096;

// Equal addresses, a[i..j) with the same node.point, in bucket order and then
// in filing order (they are in filing order already).
void OrderEqualAddresses(uint32_t* a, uint32_t i, uint32_t j, uint32_t* tmp, const FiledEntry* e) {
  if (j - i > 1) NaturalMergeSort(a + i, j - i, tmp, [e](uint32_t k) { return e[k].bucket; });
}

// Puts the entries of one net, a[0..m) in filing order, in address order:
// by node.point, equal addresses by bucket and then in filing order.
//
// A net that fits the buffer is sorted as 64-bit keys, node.point above the
// entry number: a compare is then one instruction instead of two loads from
// the entries, and equal node.points stay in filing order by themselves.
void SortNet(uint32_t* a, uint32_t m, uint32_t* tmp, const FiledEntry* e) {
  if (m <= kPackedNet) {
    uint64_t keys[kPackedNet];
    for (uint32_t i = 0; i < m; ++i) keys[i] = (uint64_t{NodeKeyOf(e[a[i]])} << 32) | a[i];
    std::sort(keys, keys + m);
    for (uint32_t i = 0; i < m; ++i) a[i] = static_cast<uint32_t>(keys[i]);
    for (uint32_t i = 0; i < m;) {
      uint32_t j = i + 1;
      while (j < m && (keys[j] >> 32) == (keys[i] >> 32)) ++j;
      OrderEqualAddresses(a, i, j, tmp, e);
      i = j;
    }
    return;
  }
  NaturalMergeSort(a, m, tmp, [e](uint32_t i) { return NodeKeyOf(e[i]); });
  for (uint32_t i = 0; i < m;) {
    uint32_t j = i + 1;
    while (j < m && NodeKeyOf(e[a[j]]) == NodeKeyOf(e[a[i]])) ++j;
    OrderEqualAddresses(a, i, j, tmp, e);
    i = j;
  }
}

}  // namespace

void SortBuckets(HashTableState& HashTab) {
  std::fputs("Sorting nodes...\r", stdout);
  SortBucketEntries(HashTab);
}

void SortBucketEntries(HashTableState& HashTab) {
  EntryTable& t = HashTab.Filed;
  if (HashTab.HashTable == nullptr || t.fSorted) return;
  PlaceSortRoom(&t);
  const FiledEntry* e = t.entries;
  const uint32_t n = t.cEntries;
  uint32_t* addrOrder = t.room.addrOrder;
  uint32_t* nodeOrder = t.room.nodeOrder;
  NetRun* runs = t.room.runs;

  // Runs in net order; runs of the same net stay in filing order. O(r log r)
  // for r runs, and nothing when the file lists its nets in order.
  const uint32_t cRuns = FindNetRuns(e, n, runs);
  auto netOrder = [](const NetRun& a, const NetRun& b) {
    return a.netKey != b.netKey ? a.netKey < b.netKey : a.first < b.first;
  };
  if (!std::is_sorted(runs, runs + cRuns, netOrder)) std::sort(runs, runs + cRuns, netOrder);

  // The address order, net by net: a net listed once in rising order is
  // taken as it is; any other is sorted (nodeOrder serves as the scratch).
  uint32_t k = 0;
  for (uint32_t g = 0; g < cRuns;) {
    uint32_t h = g + 1;
    while (h < cRuns && runs[h].netKey == runs[g].netKey) ++h;
    const uint32_t start = k;
    for (uint32_t r = g; r < h; ++r) {
      for (uint32_t i = 0; i < runs[r].count; ++i) addrOrder[k++] = runs[r].first + i;
    }
    if (h - g > 1 || runs[g].fAscending == 0) SortNet(addrOrder + start, k - start, nodeOrder + start, e);
    g = h;
  }

  // Node index positions: each bucket takes its entries in address order,
  // which is its own address order with equal addresses in filing order.
  HashBucket* table = HashTab.HashTable;
  uint32_t pos = 0;
  for (uint16_t b = 0; b < HashTab.HashSize; ++b) {
    table[b].first = pos;
    pos += table[b].count;
  }
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t entry = addrOrder[i];
    const uint32_t p = table[e[entry].bucket].first++;
    nodeOrder[p] = entry;
    addrOrder[i] = p;
  }
  for (uint16_t b = 0; b < HashTab.HashSize; ++b) table[b].first -= table[b].count;
  t.fSorted = true;
}
