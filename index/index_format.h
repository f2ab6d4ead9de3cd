// The records of the index file: the header, one descriptor per nodelist file,
// and the node entries: exactly 78, 286 and 14 bytes. In memory the records
// have the fields of the file in the same order and places (32-bit fields that
// do not fall on a 4-byte boundary are marked packed, so no padding creeps
// in); on disk they are always written and read field by field, little-endian,
// at the offsets below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "support/list.h"
#include "util/net_addr.h"

constexpr uint16_t INDEX_VERSION = 0x2B00;  // 0.43: major in the low byte, minor in the high
constexpr char INDEX_MAGIC[4] = {'Z', 'Y', 'L', 'N'};
constexpr int MAX_ZONES = 16;
constexpr uint16_t HASH_SIZE = 1024;
constexpr uint16_t DESC_POINTLIST = 0x0001;  // wFlags: the file is a pointlist
constexpr int DESC_PATH_SIZE = 256;
// Largest offset the 32-bit index format can carry.
constexpr uint64_t INDEX_MAX_SIZE = 0x7FFFFFFFu;

struct IndexHeader {
  uint16_t cbHeader;
  char achMagic[4];
  uint16_t wVersion;
  uint16_t cDesc;
  uint16_t cIncludeZone;
  uint16_t aIncludeZone[MAX_ZONES];
  uint16_t cExcludeZone;
  uint16_t aExcludeZone[MAX_ZONES];
};

struct NodelistDesc {
  char szPath[DESC_PATH_SIZE];
  uint16_t wFileDate;
  uint16_t wFileTime;
  uint32_t cbFile __attribute__((packed));
  uint32_t cNodes __attribute__((packed));
  uint16_t cHashSize;
  uint16_t wDefZone;
  uint16_t wFlags;
  uint32_t offHashCount __attribute__((packed));
  uint32_t offNodeIndex __attribute__((packed));
  uint32_t offAddrIndex __attribute__((packed));
};

struct NodeEntry {
  NetAddr addr;
  uint8_t chName;
  uint8_t bType;
  uint32_t offLine __attribute__((packed));
};

// One element of the descriptor list: the two links, then the record.
struct DescNode {
  ListNode links;
  NodelistDesc desc;
};
inline NodelistDesc* DescOf(ListNode* p) { return &reinterpret_cast<DescNode*>(p)->desc; }

// Byte offsets of the fields on disk.
namespace hdr_off {
constexpr size_t cbHeader = 0, achMagic = 2, wVersion = 6, cDesc = 8, cIncludeZone = 10,
                 aIncludeZone = 12, cExcludeZone = 44, aExcludeZone = 46, end = 78;
static_assert(aIncludeZone + 2 * MAX_ZONES == cExcludeZone);
static_assert(aExcludeZone + 2 * MAX_ZONES == end);
}  // namespace hdr_off
namespace desc_off {
constexpr size_t szPath = 0, wFileDate = 256, wFileTime = 258, cbFile = 260, cNodes = 264,
                 cHashSize = 268, wDefZone = 270, wFlags = 272, offHashCount = 274,
                 offNodeIndex = 278, offAddrIndex = 282, end = 286;
static_assert(szPath + DESC_PATH_SIZE == wFileDate);
static_assert(offAddrIndex + 4 == end);
}  // namespace desc_off
namespace entry_off {
constexpr size_t addr = 0, chName = 8, bType = 9, offLine = 10, end = 14;
static_assert(addr + 4 * sizeof(uint16_t) == chName);
static_assert(offLine + 4 == end);
}  // namespace entry_off

constexpr size_t INDEX_HEADER_SIZE = hdr_off::end;
constexpr size_t NODELIST_DESC_SIZE = desc_off::end;
constexpr size_t NODE_ENTRY_SIZE = entry_off::end;
static_assert(INDEX_HEADER_SIZE == 78 && NODELIST_DESC_SIZE == 286 && NODE_ENTRY_SIZE == 14);

// The in-memory records have exactly the layout of the file.
static_assert(std::is_standard_layout_v<IndexHeader> && sizeof(IndexHeader) == INDEX_HEADER_SIZE);
static_assert(offsetof(IndexHeader, achMagic) == hdr_off::achMagic &&
              offsetof(IndexHeader, wVersion) == hdr_off::wVersion &&
              offsetof(IndexHeader, cDesc) == hdr_off::cDesc &&
              offsetof(IndexHeader, cIncludeZone) == hdr_off::cIncludeZone &&
              offsetof(IndexHeader, aIncludeZone) == hdr_off::aIncludeZone &&
              offsetof(IndexHeader, cExcludeZone) == hdr_off::cExcludeZone &&
              offsetof(IndexHeader, aExcludeZone) == hdr_off::aExcludeZone);
static_assert(std::is_standard_layout_v<NodelistDesc> && sizeof(NodelistDesc) == NODELIST_DESC_SIZE);
static_assert(offsetof(NodelistDesc, wFileDate) == desc_off::wFileDate &&
              offsetof(NodelistDesc, wFileTime) == desc_off::wFileTime &&
              offsetof(NodelistDesc, cbFile) == desc_off::cbFile &&
              offsetof(NodelistDesc, cNodes) == desc_off::cNodes &&
              offsetof(NodelistDesc, cHashSize) == desc_off::cHashSize &&
              offsetof(NodelistDesc, wDefZone) == desc_off::wDefZone &&
              offsetof(NodelistDesc, wFlags) == desc_off::wFlags &&
              offsetof(NodelistDesc, offHashCount) == desc_off::offHashCount &&
              offsetof(NodelistDesc, offNodeIndex) == desc_off::offNodeIndex &&
              offsetof(NodelistDesc, offAddrIndex) == desc_off::offAddrIndex);
static_assert(std::is_standard_layout_v<NodeEntry> && sizeof(NodeEntry) == NODE_ENTRY_SIZE);
static_assert(offsetof(NodeEntry, chName) == entry_off::chName &&
              offsetof(NodeEntry, bType) == entry_off::bType &&
              offsetof(NodeEntry, offLine) == entry_off::offLine);

// Little-endian field access.
inline void PutU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t GetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void EncodeIndexHeader(const IndexHeader& h, uint8_t out[INDEX_HEADER_SIZE]);
IndexHeader DecodeIndexHeader(const uint8_t in[INDEX_HEADER_SIZE]);
void EncodeNodelistDesc(const NodelistDesc& d, uint8_t out[NODELIST_DESC_SIZE]);
NodelistDesc DecodeNodelistDesc(const uint8_t in[NODELIST_DESC_SIZE]);
void EncodeNodeEntry(const NodeEntry& e, uint8_t out[NODE_ENTRY_SIZE]);
NodeEntry DecodeNodeEntry(const uint8_t in[NODE_ENTRY_SIZE]);

// The header of a new run: size, magic and version set, everything else zero.
IndexHeader MakeDefaultIndexHeader();
