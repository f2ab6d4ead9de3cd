// The three records of the index file as bytes: every field at its offset,
// little-endian, and back again.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "index/index_format.h"

namespace {

// Bytes of a little-endian number, as they must stand in the file.
std::vector<uint8_t> Le(uint32_t v, int cb) {
  std::vector<uint8_t> out;
  for (int i = 0; i < cb; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  return out;
}

void ExpectBytesAt(const uint8_t* buf, size_t off, const std::vector<uint8_t>& want,
                   const char* field) {
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(buf[off + i], want[i]) << field << " byte " << i << " (file offset " << off + i << ")";
  }
}

}  // namespace

TEST(IndexFormat, DefaultHeaderBytes) {
  uint8_t raw[INDEX_HEADER_SIZE];
  std::memset(raw, 0xCC, sizeof raw);
  EncodeIndexHeader(MakeDefaultIndexHeader(), raw);
  const uint8_t start[] = {0x4E, 0x00, 'Z', 'Y', 'L', 'N', 0x00, 0x2B};
  for (size_t i = 0; i < sizeof start; ++i) EXPECT_EQ(raw[i], start[i]) << "byte " << i;
  for (size_t i = sizeof start; i < INDEX_HEADER_SIZE; ++i) EXPECT_EQ(raw[i], 0) << "byte " << i;
}

TEST(IndexFormat, HeaderFieldsAtTheirOffsets) {
  IndexHeader h = MakeDefaultIndexHeader();
  h.cDesc = 0x0102;
  h.cIncludeZone = 3;
  h.cExcludeZone = 16;
  for (int i = 0; i < MAX_ZONES; ++i) {
    h.aIncludeZone[i] = static_cast<uint16_t>(i < 3 ? 0x1100 + i : 0);
    h.aExcludeZone[i] = static_cast<uint16_t>(0xA000 + i);
  }
  uint8_t raw[INDEX_HEADER_SIZE];
  EncodeIndexHeader(h, raw);
  ExpectBytesAt(raw, 0, Le(78, 2), "cbHeader");
  ExpectBytesAt(raw, 2, {'Z', 'Y', 'L', 'N'}, "achMagic");
  ExpectBytesAt(raw, 6, {0x00, 0x2B}, "wVersion");
  ExpectBytesAt(raw, 8, {0x02, 0x01}, "cDesc");
  ExpectBytesAt(raw, 10, Le(3, 2), "cIncludeZone");
  for (int i = 0; i < MAX_ZONES; ++i) {
    ExpectBytesAt(raw, 12 + 2 * i, Le(i < 3 ? 0x1100u + i : 0u, 2), "aIncludeZone");
    ExpectBytesAt(raw, 46 + 2 * i, Le(0xA000u + i, 2), "aExcludeZone");
  }
  ExpectBytesAt(raw, 44, Le(16, 2), "cExcludeZone");

  const IndexHeader back = DecodeIndexHeader(raw);
  EXPECT_EQ(back.cbHeader, 78);
  EXPECT_EQ(std::memcmp(back.achMagic, "ZYLN", 4), 0);
  EXPECT_EQ(back.wVersion, 0x2B00);
  EXPECT_EQ(back.cDesc, 0x0102);
  EXPECT_EQ(back.cIncludeZone, 3);
  EXPECT_EQ(back.cExcludeZone, 16);
  for (int i = 0; i < MAX_ZONES; ++i) {
    EXPECT_EQ(back.aIncludeZone[i], h.aIncludeZone[i]) << i;
    EXPECT_EQ(back.aExcludeZone[i], h.aExcludeZone[i]) << i;
  }
}

TEST(IndexFormat, DescriptorFieldsAtTheirOffsets) {
  NodelistDesc d{};
  const char path[] = "/NODES/NODELIST.123";
  std::memcpy(d.szPath, path, sizeof path);
  d.szPath[255] = 'E';  // the last byte of the path field travels too
  d.wFileDate = 0x5263;
  d.wFileTime = 0x6454;
  d.cbFile = 0x89ABCDEF;
  d.cNodes = 0x01020304;
  d.cHashSize = 1024;
  d.wDefZone = 0xFFFE;
  d.wFlags = DESC_POINTLIST;
  d.offHashCount = 0x11223344;
  d.offNodeIndex = 0x55667788;
  d.offAddrIndex = 0x99AABBCC;

  uint8_t raw[NODELIST_DESC_SIZE];
  std::memset(raw, 0xCC, sizeof raw);
  EncodeNodelistDesc(d, raw);
  EXPECT_EQ(std::memcmp(raw, path, sizeof path), 0);
  for (size_t i = sizeof path; i < 255; ++i) EXPECT_EQ(raw[i], 0) << "path fill byte " << i;
  EXPECT_EQ(raw[255], 'E');
  ExpectBytesAt(raw, 256, Le(0x5263, 2), "wFileDate");
  ExpectBytesAt(raw, 258, Le(0x6454, 2), "wFileTime");
  ExpectBytesAt(raw, 260, Le(0x89ABCDEF, 4), "cbFile");
  ExpectBytesAt(raw, 264, Le(0x01020304, 4), "cNodes");
  ExpectBytesAt(raw, 268, Le(1024, 2), "cHashSize");
  ExpectBytesAt(raw, 270, Le(0xFFFE, 2), "wDefZone");
  ExpectBytesAt(raw, 272, Le(1, 2), "wFlags");
  ExpectBytesAt(raw, 274, Le(0x11223344, 4), "offHashCount");
  ExpectBytesAt(raw, 278, Le(0x55667788, 4), "offNodeIndex");
  ExpectBytesAt(raw, 282, Le(0x99AABBCC, 4), "offAddrIndex");

  const NodelistDesc back = DecodeNodelistDesc(raw);
  EXPECT_EQ(std::memcmp(back.szPath, d.szPath, DESC_PATH_SIZE), 0);
  EXPECT_EQ(back.wFileDate, d.wFileDate);
  EXPECT_EQ(back.wFileTime, d.wFileTime);
  EXPECT_EQ(back.cbFile, d.cbFile);
  EXPECT_EQ(back.cNodes, d.cNodes);
  EXPECT_EQ(back.cHashSize, d.cHashSize);
  EXPECT_EQ(back.wDefZone, d.wDefZone);
  EXPECT_EQ(back.wFlags, d.wFlags);
  EXPECT_EQ(back.offHashCount, d.offHashCount);
  EXPECT_EQ(back.offNodeIndex, d.offNodeIndex);
  EXPECT_EQ(back.offAddrIndex, d.offAddrIndex);
}

TEST(IndexFormat, NodeEntryFieldsAtTheirOffsets) {
  NodeEntry e{};
  e.addr = NetAddr{0x0102, 0x0304, 0x0506, 0xFFFF};
  e.chName = 0xE0;  // a letter of the upper half stays as it is
  e.bType = 0x80;
  e.offLine = 0x7FFFFFFE;

  uint8_t raw[NODE_ENTRY_SIZE];
  std::memset(raw, 0xCC, sizeof raw);
  EncodeNodeEntry(e, raw);
  const uint8_t want[NODE_ENTRY_SIZE] = {0x02, 0x01, 0x04, 0x03, 0x06, 0x05, 0xFF,
                                         0xFF, 0xE0, 0x80, 0xFE, 0xFF, 0xFF, 0x7F};
  for (size_t i = 0; i < NODE_ENTRY_SIZE; ++i) EXPECT_EQ(raw[i], want[i]) << "byte " << i;

  const NodeEntry back = DecodeNodeEntry(raw);
  EXPECT_EQ(back.addr.zone, 0x0102);
  EXPECT_EQ(back.addr.net, 0x0304);
  EXPECT_EQ(back.addr.node, 0x0506);
  EXPECT_EQ(back.addr.point, 0xFFFF);
  EXPECT_EQ(back.chName, 0xE0);
  EXPECT_EQ(back.bType, 0x80);
  EXPECT_EQ(back.offLine, 0x7FFFFFFEu);
}

// Decoding then encoding gives back every byte, whatever the bytes are.
TEST(IndexFormat, ArbitraryBytesSurviveARoundTrip) {
  uint8_t header[INDEX_HEADER_SIZE], desc[NODELIST_DESC_SIZE], entry[NODE_ENTRY_SIZE];
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<uint8_t>(seed >> 16);
  };
  for (auto& b : header) b = next();
  for (auto& b : desc) b = next();
  for (auto& b : entry) b = next();

  uint8_t out[NODELIST_DESC_SIZE];
  EncodeIndexHeader(DecodeIndexHeader(header), out);
  EXPECT_EQ(std::memcmp(out, header, sizeof header), 0);
  EncodeNodelistDesc(DecodeNodelistDesc(desc), out);
  EXPECT_EQ(std::memcmp(out, desc, sizeof desc), 0);
  EncodeNodeEntry(DecodeNodeEntry(entry), out);
  EXPECT_EQ(std::memcmp(out, entry, sizeof entry), 0);
}
