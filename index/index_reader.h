// Reading a finished index file: opening it under the sharing rules of the
// compiler, its header and descriptors, the checks of its layout, the
// look-ups by network address and by sysop name, and the nodelist lines the
// entries point to (only while each nodelist is still the file that was
// compiled).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "index/index_format.h"

// A node entry together with its place in the node index.
struct IndexedNode {
  NodeEntry entry;
  uint32_t offEntry;  // byte offset of the entry from the start of the node index
};

// Why the last operation failed.
enum class ReaderFault {
  None,
  CantOpen,        // the index file cannot be opened (missing, no access)
  Busy,            // a build holds the index, after every retry
  Incomplete,      // the header is zero: a build was interrupted
  Damaged,         // the file is not a sound index of this version
  OutOfDate,       // a nodelist changed after the build
  ListUnreadable,  // a nodelist cannot be opened or read
  NoMemory,        // the memory to hold a section or a nodelist cannot be had
};

class SharedReadFile;

class IndexReader {
 public:
  IndexReader();
  IndexReader(const IndexReader&) = delete;
  IndexReader& operator=(const IndexReader&) = delete;
  ~IndexReader();

  // Opens the index for reading (others may read it meanwhile, nobody may
  // write it) and reads its header and descriptors. While a build holds the
  // file the open is retried up to cRetries times, one second apart. False
  // when the file cannot be opened or is shorter than a header; Error() and
  // Fault() then say why. The layout is not checked: Validate does that.
  bool Open(const std::string& path, unsigned cRetries = 0);
  const std::string& Error() const { return error_; }
  ReaderFault Fault() const { return fault_; }
  void ClearError() {
    error_.clear();
    fault_ = ReaderFault::None;
  }
  void Close();
  // Closes the index and the nodelists, so that a build may replace them,
  // and keeps what was read of the index in memory for Reopen.
  void Release();
  // Opens the index of the last Open again after Release (retrying as Open
  // does). When its header, descriptors and size are those read before, the
  // sections already read and checked are used again; otherwise it is read
  // afresh, as by Open. Validate is still to be called.
  bool Reopen(unsigned cRetries = 0);

  const std::vector<NodelistDesc>& Descriptors() const { return descs_; }
  // The stored path of descriptor iDesc (upper-cased when it was written).
  std::string ListPath(size_t iDesc) const;

  // The checks a reader makes before it uses anything: a complete header of
  // this version, and for every descriptor a NUL-terminated path and sections
  // that follow each other in order and end where the file ends. False with
  // Error() naming the first fault.
  bool Validate();

  // The look-ups below work on the sections of the descriptor held in memory,
  // read and checked on first use (every bucket count, every address-index
  // value). When that fails they find nothing and Error() says why. The first
  // few look-ups of single addresses in a descriptor search the file itself
  // instead, checking each value they read, so that a program that looks up
  // one address reads a few dozen bytes rather than the whole index.

  // All entries of descriptor iDesc with this address, in address-index order.
  std::vector<IndexedNode> FindByAddress(size_t iDesc, const NetAddr& addr);
  // Appends the entries of descriptor iDesc whose address key (NetAddrKey)
  // lies in [keyFirst, keyLast], in address-index order. False when the
  // sections cannot be used.
  bool FindKeyRange(size_t iDesc, uint64_t keyFirst, uint64_t keyLast, std::vector<IndexedNode>* pOut);
  // The smallest address key of descriptor iDesc that is not below key.
  // False when there is none, or when the sections cannot be used (Fault()
  // then says so).
  bool NextKey(size_t iDesc, uint64_t key, uint64_t* pNext);
  // The entries of descriptor iDesc filed under this sysop name ('_' reads as
  // a blank): those of the name's bucket with its first letter. With
  // fVerifyLine only those whose nodelist line carries the name (letter case
  // aside) are kept.
  std::vector<IndexedNode> FindByName(size_t iDesc, const std::string& name, bool fVerifyLine);
  // The entries of descriptor iDesc in node-index order; null when the
  // sections cannot be used.
  const std::vector<NodeEntry>* Entries(size_t iDesc);

  // The line at offLine in the file of descriptor iDesc: its bytes up to the
  // line feed (the whole line, however long), without the line feed and a
  // carriage return before it; a Ctrl-Z ends it. The file is opened on first use under the same sharing
  // rule as the index, and its date, time and size must still be those that
  // the descriptor recorded. False when nothing can be read there; Error()
  // and Fault() then say why.
  bool ReadLine(size_t iDesc, uint32_t offLine, std::string* pLine);
  // The same line as a view: of the file's copy when it is held whole
  // (good until Release or Close), else of *pBuffer, which the line is read
  // into.
  bool LineView(size_t iDesc, uint32_t offLine, std::string* pBuffer, std::string_view* pLine);

 private:
  struct Sections;
  struct ListFile;

  bool Fail(ReaderFault fault, std::string text);
  bool ReadAt(uint64_t off, void* p, uint64_t cb);
  const Sections* Load(size_t iDesc);
  bool ProbeAddress(size_t iDesc, uint64_t key, std::vector<IndexedNode>* pOut);
  bool OpenList(size_t iDesc);

  std::unique_ptr<SharedReadFile> file_;
  std::string path_;
  uint64_t cbFile_ = 0;
  std::string error_;
  ReaderFault fault_ = ReaderFault::None;
  IndexHeader header_ = {};
  std::vector<NodelistDesc> descs_;
  std::vector<std::unique_ptr<Sections>> sections_;
  std::vector<std::unique_ptr<ListFile>> lists_;
  // Per descriptor, its path as found on the disk, kept over Release: the
  // search through folders is made once, not at every Reopen.
  std::vector<std::string> diskPaths_;
  std::vector<unsigned> cProbeSearches_;  // per descriptor, single look-ups made in the file
};
