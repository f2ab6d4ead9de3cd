// The entries an address pattern matches, over every nodelist of an index:
// the one search behind the C library's address look-ups and the exports.
#pragma once

#include <cstdint>
#include <vector>

#include "index/address_pattern.h"
#include "index/index_reader.h"

// An entry found, with the nodelist (descriptor) it belongs to.
struct PatternMatch {
  NodeEntry entry;
  uint16_t iDesc;
};

// Every entry the pattern matches, in address order, those of earlier
// nodelists first among equal addresses. *pScratch is room the search reuses.
// False when the sections of a nodelist cannot be used; the reader's Error()
// and Fault() then say why.
bool FindPattern(IndexReader& reader, const AddressPattern& pattern, std::vector<PatternMatch>* pOut,
                 std::vector<IndexedNode>* pScratch);
