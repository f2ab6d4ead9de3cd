// Reading a finished index file: its header and descriptors, the checks of
// its layout, and the look-ups by network address and by sysop name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "index/index_format.h"
#include "util/platform/random_access_file.h"

// A node entry together with its place in the node index.
struct IndexedNode {
  NodeEntry entry;
  uint32_t offEntry;  // byte offset of the entry from the start of the node index
};

class IndexReader {
 public:
  IndexReader() = default;
  IndexReader(const IndexReader&) = delete;
  IndexReader& operator=(const IndexReader&) = delete;
  ~IndexReader() { Close(); }

  // Opens the index and reads its header and descriptors. False when that
  // fails; Error() then says why.
  bool Open(const std::string& path);
  const std::string& Error() const { return error_; }
  void Close();

  const IndexHeader& Header() const { return header_; }
  const std::vector<NodelistDesc>& Descriptors() const { return descs_; }
  uint64_t FileSize() const { return cbFile_; }

  // Every way in which the file departs from a complete index, one readable
  // text per fault; empty for a sound file.
  std::vector<std::string> CheckLayout();

  // The sections of descriptor iDesc as stored (empty when they cannot be read).
  std::vector<uint8_t> HashCounts(size_t iDesc);
  std::vector<NodeEntry> NodeIndex(size_t iDesc);
  std::vector<uint32_t> AddressIndex(size_t iDesc);

  // All entries of descriptor iDesc with this address, in address-index order.
  std::vector<IndexedNode> FindByAddress(size_t iDesc, const NetAddr& addr);
  // The entries of descriptor iDesc filed under this sysop name ('_' reads as
  // a blank): those of the name's bucket with its first letter. With
  // fVerifyLine only those whose nodelist line carries the name (letter case
  // aside) are kept.
  std::vector<IndexedNode> FindByName(size_t iDesc, const std::string& name, bool fVerifyLine);

  // The line at offLine in the file of descriptor iDesc: its bytes up to the
  // line feed, without the line feed and a carriage return before it; a
  // Ctrl-Z ends it. False when nothing can be read there.
  bool ReadLine(size_t iDesc, uint32_t offLine, std::string* pLine);

 private:
  bool ReadAt(uint64_t off, void* p, uint64_t cb);
  bool ReadEntry(const NodelistDesc& d, uint32_t offEntry, NodeEntry* pEntry);

  RandomAccessFile file_;
  uint64_t cbFile_ = 0;
  std::string error_;
  IndexHeader header_ = {};
  std::vector<NodelistDesc> descs_;
  // Per descriptor, filled on demand: where each bucket starts in the node
  // index (in entries, one more than the buckets), and the nodelist file.
  std::vector<std::vector<uint32_t>> bucketStarts_;
  std::vector<RandomAccessFile> listFiles_;
};

