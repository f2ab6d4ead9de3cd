// The layout checker that the up-to-date check and the reader share: where
// each descriptor's sections must lie, and what it says when they do not.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "index/index_layout.h"

namespace {

// A descriptor whose sections start at off and hold cNodes entries.
NodelistDesc At(uint64_t off, uint32_t cNodes) {
  NodelistDesc d = {};
  d.cHashSize = HASH_SIZE;
  d.cNodes = cNodes;
  d.offHashCount = static_cast<uint32_t>(off);
  d.offNodeIndex = static_cast<uint32_t>(off + HASH_SIZE);
  d.offAddrIndex = static_cast<uint32_t>(off + HASH_SIZE + NODE_ENTRY_SIZE * cNodes);
  return d;
}
uint64_t End(const NodelistDesc& d) { return uint64_t{d.offAddrIndex} + 4ull * d.cNodes; }

struct LayoutCase {
  const char* what;
  std::vector<NodelistDesc> descs;
  uint64_t cbFile;
  std::vector<LayoutFaultKind> want;
};

TEST(IndexLayout, NamesEachFaultInOrder) {
  const NodelistDesc a = At(FirstSectionOffset(2), 3);
  const NodelistDesc b = At(End(a), 5);
  NodelistDesc gap = b;
  gap.offHashCount += 1;
  NodelistDesc hash = a;
  hash.cHashSize = 512;
  NodelistDesc node = a;
  node.offNodeIndex += 14;
  NodelistDesc addr = a;
  addr.offAddrIndex -= 4;
  using K = LayoutFaultKind;
  const LayoutCase cases[] = {
      {"sound", {a, b}, End(b), {}},
      {"a gap before the second", {a, gap}, End(gap), {K::HashCountAt, K::NodeIndexAt}},
      {"another hash size", {hash, b}, End(b), {K::HashSize, K::NodeIndexAt}},
      {"node index moved", {node, b}, End(b), {K::NodeIndexAt, K::AddrIndexAt}},
      {"address index moved", {addr, b}, End(b), {K::AddrIndexAt, K::HashCountAt}},
      {"file cut short", {a, b}, End(b) - 1, {K::PastEnd, K::FileSize}},
      {"file longer", {a, b}, End(b) + 1, {K::FileSize}},
      {"no descriptors", {}, INDEX_HEADER_SIZE, {}},
  };
  for (const LayoutCase& c : cases) {
    std::vector<LayoutFaultKind> got;
    for (const LayoutFault& f : CheckIndexLayout(c.descs, c.cbFile)) got.push_back(f.kind);
    EXPECT_EQ(got, c.want) << c.what;
  }
}

TEST(IndexLayout, HashCountsAddUpToTheNodeCount) {
  const NodelistDesc a = At(FirstSectionOffset(2), 3);
  const NodelistDesc b = At(End(a), 5);
  const auto counts = [](uint64_t first, std::optional<uint64_t> second) {
    return [=](size_t k) { return k == 0 ? std::optional<uint64_t>(first) : second; };
  };
  EXPECT_TRUE(CheckIndexLayout({a, b}, End(b), counts(3, 5)).empty());
  const std::vector<LayoutFault> wrong = CheckIndexLayout({a, b}, End(b), counts(3, 4));
  ASSERT_EQ(wrong.size(), 1u);
  EXPECT_EQ(wrong[0].kind, LayoutFaultKind::HashCounts);
  EXPECT_EQ(wrong[0].iDesc, 1u);
  EXPECT_EQ(wrong[0].have, 4u);
  EXPECT_EQ(wrong[0].want, 5u);
  // Counts that cannot be read are a fault too.
  EXPECT_EQ(CheckIndexLayout({a, b}, End(b), counts(3, std::nullopt)).size(), 1u);
  // Sections past the end get no count check: their counts are not read.
  const std::vector<LayoutFault> cut = CheckIndexLayout({a, b}, End(b) - 1, counts(3, 0));
  ASSERT_EQ(cut.size(), 2u);
  EXPECT_EQ(cut[0].kind, LayoutFaultKind::PastEnd);
  EXPECT_EQ(cut[1].kind, LayoutFaultKind::FileSize);
}

}  // namespace
