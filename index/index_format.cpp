/*
 * Converts the three index records between their structs and their bytes on disk, one field at a
 * time at the offsets of index_format.h, so the result does not depend on the byte order of the
 * machine. Each encoder has a decoder that mirrors it, and a field changed in one must change in
 * the other. The decoders check nothing: magic, version, counts and offsets come back just as
 * stored.
 */
#include "index/index_format.h"

#include <cstring>

void EncodeIndexHeader(const IndexHeader& h, uint8_t out[INDEX_HEADER_SIZE]) {
  std::memset(out, 0, INDEX_HEADER_SIZE);
  PutU16(out + hdr_off::cbHeader, h.cbHeader);
  std::memcpy(out + hdr_off::achMagic, h.achMagic, 4);
  PutU16(out + hdr_off::wVersion, h.wVersion);
  PutU16(out + hdr_off::cDesc, h.cDesc);
  PutU16(out + hdr_off::cIncludeZone, h.cIncludeZone);
  PutU16(out + hdr_off::cExcludeZone, h.cExcludeZone);
  // All 16 slots are written whatever the counts say, which keeps the record at 78 bytes. Slot 3
  // of the include list lands at 12 + 6 = 18, that of the exclude list at 46 + 6 = 52.
  for (int i = 0; i < MAX_ZONES; ++i) {
    PutU16(out + hdr_off::aIncludeZone + 2 * i, h.aIncludeZone[i]);
    PutU16(out + hdr_off::aExcludeZone + 2 * i, h.aExcludeZone[i]);
  }
}

IndexHeader DecodeIndexHeader(const uint8_t in[INDEX_HEADER_SIZE]) {
  IndexHeader h{};
  h.cbHeader = GetU16(in + hdr_off::cbHeader);
  std::memcpy(h.achMagic, in + hdr_off::achMagic, 4);
  h.wVersion = GetU16(in + hdr_off::wVersion);
  h.cDesc = GetU16(in + hdr_off::cDesc);
  h.cIncludeZone = GetU16(in + hdr_off::cIncludeZone);
  h.cExcludeZone = GetU16(in + hdr_off::cExcludeZone);
  for (int i = 0; i < MAX_ZONES; ++i) {
    h.aIncludeZone[i] = GetU16(in + hdr_off::aIncludeZone + 2 * i);
    h.aExcludeZone[i] = GetU16(in + hdr_off::aExcludeZone + 2 * i);
  }
  return h;
}

void EncodeNodelistDesc(const NodelistDesc& d, uint8_t out[NODELIST_DESC_SIZE]) {
  // Copies all 256 bytes, so whatever follows the terminator in szPath reaches the disk too.
  std::memcpy(out + desc_off::szPath, d.szPath, DESC_PATH_SIZE);
  PutU16(out + desc_off::wFileDate, d.wFileDate);
  PutU16(out + desc_off::wFileTime, d.wFileTime);
  PutU32(out + desc_off::cbFile, d.cbFile);
  PutU32(out + desc_off::cNodes, d.cNodes);
  PutU16(out + desc_off::cHashSize, d.cHashSize);
  PutU16(out + desc_off::wDefZone, d.wDefZone);
  PutU16(out + desc_off::wFlags, d.wFlags);
  // Offset 274 is not a multiple of 4; PutU32 stores single bytes and so needs no alignment.
  PutU32(out + desc_off::offHashCount, d.offHashCount);
  PutU32(out + desc_off::offNodeIndex, d.offNodeIndex);
  PutU32(out + desc_off::offAddrIndex, d.offAddrIndex);
}

NodelistDesc DecodeNodelistDesc(const uint8_t in[NODELIST_DESC_SIZE]) {
  NodelistDesc d{};
  std::memcpy(d.szPath, in + desc_off::szPath, DESC_PATH_SIZE);
  d.wFileDate = GetU16(in + desc_off::wFileDate);
  d.wFileTime = GetU16(in + desc_off::wFileTime);
  d.cbFile = GetU32(in + desc_off::cbFile);
  d.cNodes = GetU32(in + desc_off::cNodes);
  d.cHashSize = GetU16(in + desc_off::cHashSize);
  d.wDefZone = GetU16(in + desc_off::wDefZone);
  d.wFlags = GetU16(in + desc_off::wFlags);
  d.offHashCount = GetU32(in + desc_off::offHashCount);
  d.offNodeIndex = GetU32(in + desc_off::offNodeIndex);
  d.offAddrIndex = GetU32(in + desc_off::offAddrIndex);
  return d;
}

// The fields fill all 14 bytes, so out needs no clearing first. Address 2:5020/52 becomes 02 00 9C
// 13 34 00 00 00.
void EncodeNodeEntry(const NodeEntry& e, uint8_t out[NODE_ENTRY_SIZE]) {
  PutU16(out + entry_off::addr + 0, e.addr.zone);
  PutU16(out + entry_off::addr + 2, e.addr.net);
  PutU16(out + entry_off::addr + 4, e.addr.node);
  PutU16(out + entry_off::addr + 6, e.addr.point);
  out[entry_off::chName] = e.chName;
  out[entry_off::bType] = e.bType;
  PutU32(out + entry_off::offLine, e.offLine);
}

NodeEntry DecodeNodeEntry(const uint8_t in[NODE_ENTRY_SIZE]) {
  NodeEntry e{};
  e.addr.zone = GetU16(in + entry_off::addr + 0);
  e.addr.net = GetU16(in + entry_off::addr + 2);
  e.addr.node = GetU16(in + entry_off::addr + 4);
  e.addr.point = GetU16(in + entry_off::addr + 6);
  e.chName = in[entry_off::chName];
  e.bType = in[entry_off::bType];
  e.offLine = GetU32(in + entry_off::offLine);
  return e;
}

// The descriptor count and zone lists start at zero and are for the caller to fill in. The result
// is never all zero, the state that zeduzuv.h gives as the mark of an interrupted build.
IndexHeader MakeDefaultIndexHeader() {
  IndexHeader h{};
  h.cbHeader = INDEX_HEADER_SIZE;
  // INDEX_MAGIC is four characters without a terminator, so it must be copied by length, not as a
  // string.
  std::memcpy(h.achMagic, INDEX_MAGIC, 4);
  h.wVersion = INDEX_VERSION;
  return h;
}
