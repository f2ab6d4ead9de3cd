// The compiler over any nodelist: the index it builds has a sound layout,
// and every entry in it is found again by its address and by the sysop name
// of its line.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/name_hash.h"
#include "compiler/compile_nodelist.h"
#include "driver/run_state.h"
#include "fuzz_support.h"
#include "index/index_reader.h"
#include "util/platform/file_stamp.h"
#include "index/sysop_name.h"
#include "support/memory.h"
#include "util/owned_file.h"
#include "index_file_check.h"

namespace {

bool HasEntry(const std::vector<IndexedNode>& found, uint32_t offEntry) {
  for (const IndexedNode& n : found) {
    if (n.offEntry == offEntry) return true;
  }
  return false;
}

// Builds the index of one file as the driver does; false after a fatal end.
bool BuildIndexOf(const std::string& listPath, size_t size, uint8_t bKind, const std::string& indexPath) {
  IndexHeader indexHeader = MakeDefaultIndexHeader();
  Console con;
  CompilerState cs(con);
  cs.pHeader = &indexHeader;
  cs.pszIndexPath = indexPath.c_str();
  if (!AllocateHashTable(cs.HashTab)) std::abort();
  NodelistDesc d = {};
  std::memcpy(d.szPath, listPath.data(), listPath.size());
  d.cbFile = static_cast<uint32_t>(size);
  // The reader reads lines only from the file that was compiled: its date
  // and time as the directory gives them.
  uint64_t cbOnDisk = 0;
  if (!GetFileStamp(listPath.c_str(), &cbOnDisk, &d.wFileDate, &d.wFileTime)) std::abort();
  d.wDefZone = bKind & 0x03;
  d.wFlags = (bKind & 0x04) != 0 ? DESC_POINTLIST : 0;
  indexHeader.cDesc = 1;

  const OwnedFile index(std::fopen(indexPath.c_str(), "w+b"));
  if (index == nullptr) std::abort();
  cs.pfileNdx = index.get();
  uint8_t header[INDEX_HEADER_SIZE] = {};
  uint8_t desc[NODELIST_DESC_SIZE];
  EncodeNodelistDesc(d, desc);
  std::fwrite(header, sizeof header, 1, cs.pfileNdx);
  std::fwrite(desc, sizeof desc, 1, cs.pfileNdx);
  const OwnedFile list(std::fopen(listPath.c_str(), "rb"));
  if (list == nullptr) std::abort();
  try {
    CompileNodelist(cs, &d, list.get());
  } catch (const FatalEnd&) {
    return false;
  }
  EncodeIndexHeader(indexHeader, header);
  EncodeNodelistDesc(d, desc);
  std::fseek(cs.pfileNdx, 0, SEEK_SET);
  std::fwrite(header, sizeof header, 1, cs.pfileNdx);
  std::fwrite(desc, sizeof desc, 1, cs.pfileNdx);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InitFuzzTarget();
  if (size < 1) return 0;
  const uint8_t bKind = data[0];  // default zone and kind of file
  const std::string listPath = WriteScratchFile("NODELIST.TXT", data + 1, size - 1);
  const std::string indexPath = ScratchPath("FUZZ.NDX");
  const bool fBuilt = BuildIndexOf(listPath, size - 1, bKind, indexPath);
  if (!fBuilt) return 0;

  IndexReader reader;
  if (!reader.Open(indexPath) || !CheckIndexFile(indexPath).empty()) std::abort();
  const std::vector<NodeEntry> nodes = IndexNodeIndex(indexPath, 0);
  if (nodes.size() != reader.Descriptors()[0].cNodes) std::abort();
  for (uint32_t j = 0; j < nodes.size(); ++j) {
    const uint32_t offEntry = static_cast<uint32_t>(NODE_ENTRY_SIZE * j);
    if (!HasEntry(reader.FindByAddress(0, nodes[j].addr), offEntry)) std::abort();
    std::string line;
    if (!reader.ReadLine(0, nodes[j].offLine, &line)) std::abort();
    // The entry's own line carries the name, so the look-up that checks the
    // lines would keep it too; without that check it stays linear.
    if (!HasEntry(reader.FindByName(0, SysopNameOfLine(line), false), offEntry)) std::abort();
  }
  return 0;
}
