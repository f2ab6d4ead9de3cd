// The head of an index file, its header and the descriptors the header
// counts, read in one place for every program that looks at an index: the
// compiler's up-to-date check, its index information and the guard against
// emptying an index, zeduzuv-apply's list of the indexed files, and the
// reader. The reads go through a function, so that any open file will do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

#include "index/index_format.h"

struct IndexHead {
  IndexHeader header{};
  std::vector<NodelistDesc> descs;
};

enum class HeadRead {
  Ok,
  NoHeader,       // the file is shorter than a header (or cannot be read there)
  NoDescriptors,  // a descriptor that the header counts lies beyond the end of the file
  NoMemory,       // the descriptors cannot be held
};

// Reads cb bytes at off into p; false unless all of them were read.
using IndexReadAt = std::function<bool(uint64_t off, void* p, size_t cb)>;

// Positioned reads of a stdio stream (it is left wherever the last read ended).
IndexReadAt StreamReadAt(FILE* pfile);

// The header, at the start of the file.
HeadRead ReadIndexHeader(const IndexReadAt& readAt, IndexHeader* pHeader);
// The header's count of descriptors, where the header's size says they
// start. On NoDescriptors *piFirstMissing (when given) is the first
// descriptor that cannot be read.
HeadRead ReadIndexDescriptors(const IndexReadAt& readAt, const IndexHeader& header,
                              std::vector<NodelistDesc>* pDescs, size_t* piFirstMissing = nullptr);
// Both.
HeadRead ReadIndexHead(const IndexReadAt& readAt, IndexHead* pHead, size_t* piFirstMissing = nullptr);

// The magic and the header size of an index header (version aside).
bool HasIndexHeaderShape(const IndexHeader& header);
// Every byte of the header zero: the mark of a build that was cut short.
bool IsZeroHeader(const IndexHeader& header);
