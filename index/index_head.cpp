#include "index/index_head.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

IndexReadAt StreamReadAt(FILE* pfile) {
  return [pfile](uint64_t off, void* p, size_t cb) {
    if (off > static_cast<uint64_t>(LONG_MAX) || std::fseek(pfile, static_cast<long>(off), SEEK_SET) != 0) return false;
    return cb == 0 || std::fread(p, 1, cb, pfile) == cb;
  };
}

HeadRead ReadIndexHeader(const IndexReadAt& readAt, IndexHeader* pHeader) {
  uint8_t raw[INDEX_HEADER_SIZE];
  if (!readAt(0, raw, sizeof raw)) return HeadRead::NoHeader;
  *pHeader = DecodeIndexHeader(raw);
  return HeadRead::Ok;
}

HeadRead ReadIndexDescriptors(const IndexReadAt& readAt, const IndexHeader& header,
                              std::vector<NodelistDesc>* pDescs, size_t* piFirstMissing) {
  pDescs->clear();
  const size_t cDesc = header.cDesc;
  std::vector<uint8_t> block;
  try {
    block.resize(cDesc * NODELIST_DESC_SIZE);
    pDescs->reserve(cDesc);
  } catch (const std::bad_alloc&) {
    return HeadRead::NoMemory;
  }
  // One read for the block; record by record only to find where it ends.
  if (cDesc > 0 && !readAt(header.cbHeader, block.data(), block.size())) {
    size_t k = 0;
    while (k < cDesc && readAt(header.cbHeader + uint64_t{NODELIST_DESC_SIZE} * k, block.data(), NODELIST_DESC_SIZE)) ++k;
    if (piFirstMissing != nullptr) *piFirstMissing = std::min(k, cDesc - 1);
    return HeadRead::NoDescriptors;
  }
  for (size_t k = 0; k < cDesc; ++k) pDescs->push_back(DecodeNodelistDesc(block.data() + k * NODELIST_DESC_SIZE));
  return HeadRead::Ok;
}

HeadRead ReadIndexHead(const IndexReadAt& readAt, IndexHead* pHead, size_t* piFirstMissing) {
  pHead->descs.clear();
  const HeadRead result = ReadIndexHeader(readAt, &pHead->header);
  if (result != HeadRead::Ok) return result;
  return ReadIndexDescriptors(readAt, pHead->header, &pHead->descs, piFirstMissing);
}

bool HasIndexHeaderShape(const IndexHeader& header) {
  return std::memcmp(header.achMagic, INDEX_MAGIC, sizeof INDEX_MAGIC) == 0 && header.cbHeader == INDEX_HEADER_SIZE;
}

bool IsZeroHeader(const IndexHeader& header) {
  uint8_t raw[INDEX_HEADER_SIZE];
  EncodeIndexHeader(header, raw);
  return std::all_of(raw, raw + sizeof raw, [](uint8_t b) { return b == 0; });
}
