#include "driver/index_lifecycle.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "compiler/compile_nodelist.h"
#include "config/nodelist_select.h"
#include "driver/empty_index_guard.h"
#include "driver/list_inputs.h"
#include "index/index_head.h"
#include "index/index_layout.h"
#include "driver/index_settings.h"
#include "util/run_mode.h"
#include "support/checked.h"
#include "util/assertion.h"
#include "util/platform/file_info.h"
#include "util/platform/file_sync.h"
#include "util/platform/shared_open.h"
#include "util/progress.h"
#include "util/retry_while_held.h"

namespace {

constexpr const char* kUnit = UNIT_DRIVER;
constexpr unsigned kRetryPauseMs = 1000;  // between two opens of an index another program holds
// The index goes to the file in writes of this many bytes, each starting at a
// multiple of it: on this kind of file system a sync then has a few large
// pieces to write instead of many small ones that cut across pages (the
// 3.6 MB index of 200,000 entries synced in 6.8 ms on average against 8.0 ms
// with a 16 KiB buffer). Not zeroed: every byte is written before it is used.
constexpr size_t kWriteBufferSize = 256 * 1024;

// The descriptors of the list, in list order.
std::vector<NodelistDesc*> DescriptorsInOrder(IndexSettings& Index) {
  std::vector<NodelistDesc*> v;
  for (ListNode* p = Index.DescList; p != nullptr; p = p->pNext) v.push_back(DescOf(p));
  return v;
}

void CloseIndex(IndexSettings& Index) {
  if (Index.pfileNdx != nullptr) std::fclose(Index.pfileNdx);
  Index.pfileNdx = nullptr;
}

[[noreturn]] void BuildFailure(Console& con, IndexSettings& Index, const char* pszFormat) {
  ShowMessage(con, pszFormat, Index.IndexPath);
  FatalExit();
}

bool WriteAllDescriptors(IndexSettings& Index, FILE* pfile) {
  uint8_t record[NODELIST_DESC_SIZE];
  for (const NodelistDesc* pndl : DescriptorsInOrder(Index)) {
    EncodeNodelistDesc(*pndl, record);
    if (std::fwrite(record, NODELIST_DESC_SIZE, 1, pfile) != 1) return false;
  }
  return true;
}

// The start of a new index: the old one cut to length 0, then the
// provisional header and the descriptors as they stand. Until the real header
// is written the file matches no configuration, so a build that ends early is
// redone by the next run. Returns where the descriptors begin.
long WriteIndexStart(Console& con, IndexSettings& Index, FILE* pfileNdx) {
  if (!TruncateFile(pfileNdx)) {
    ShowMessage(con, "! Can't open: %s -- %s.\n", Index.IndexPath, std::strerror(errno));
    FatalExit();
  }
  const uint8_t zeroHeader[INDEX_HEADER_SIZE] = {};
  if (std::fwrite(zeroHeader, INDEX_HEADER_SIZE, 1, pfileNdx) != 1) BuildFailure(con, Index, "! Can't write: %s (header)\n");
  const long offDesc = std::ftell(pfileNdx);
  if (offDesc < 0) BuildFailure(con, Index, "! Can't ftell: %s (nodedesc)\n");
  if (!WriteAllDescriptors(Index, pfileNdx)) BuildFailure(con, Index, "! Can't write: %s (nodedescr)\n");
  return offDesc;
}

// Reads the descriptors that the header counts; false after a reported
// failure (reported only with fReport).
bool ReadDescriptors(Console& con, IndexSettings& Index, const IndexReadAt& readAt, const IndexHeader& header,
                     std::vector<NodelistDesc>* pDescs, bool fReport = true) {
  switch (ReadIndexDescriptors(readAt, header, pDescs)) {
    case HeadRead::Ok: return true;
    case HeadRead::NoMemory:
      if (fReport) ShowMessage(con, "! Can't allocate: %s (nodedesc)\n", Index.IndexPath);
      return false;
    default:
      if (fReport) ShowMessage(con, "! Can't read: %s (nodedesc)\n", Index.IndexPath);
      return false;
  }
}

// True when the sections of the index lie as a complete index's do (and
// their hash counts add up). Reads only the hash-count tables beyond the
// descriptor block.
bool HasCompleteLayout(FILE* pfile, const std::vector<NodelistDesc>& descs) {
  if (std::fseek(pfile, 0, SEEK_END) != 0) return false;
  const long cbFile = std::ftell(pfile);
  if (cbFile < 0) return false;
  std::vector<uint8_t> counts;
  const auto countsOf = [&](size_t k) -> std::optional<uint64_t> {
    counts.resize(descs[k].cHashSize);
    if (std::fseek(pfile, static_cast<long>(descs[k].offHashCount), SEEK_SET) != 0 ||
        std::fread(counts.data(), 1, counts.size(), pfile) != counts.size()) {
      return std::nullopt;
    }
    uint64_t cCounted = 0;
    for (uint8_t c : counts) cCounted += c;
    return cCounted;
  };
  return CheckIndexLayout(descs, static_cast<uint64_t>(cbFile), countsOf).empty();
}

// True when the open index matches the configuration and is complete. With
// fReport, a descriptor block that cannot be had is reported.
bool IndexMatches(Console& con, IndexSettings& Index, FILE* pfile, bool fReport) {
  const IndexReadAt readAt = StreamReadAt(pfile);
  IndexHeader fileHeader{};
  uint8_t haveHeader[INDEX_HEADER_SIZE];
  uint8_t wantHeader[INDEX_HEADER_SIZE];
  EncodeIndexHeader(Index.header, wantHeader);
  if (ReadIndexHeader(readAt, &fileHeader) != HeadRead::Ok) return false;
  EncodeIndexHeader(fileHeader, haveHeader);
  if (std::memcmp(haveHeader, wantHeader, INDEX_HEADER_SIZE) != 0) return false;
  std::vector<NodelistDesc> descs;
  if (!ReadDescriptors(con, Index, readAt, Index.header, &descs, fReport)) return false;
  bool fResult = true;
  uint8_t have[NODELIST_DESC_SIZE];
  uint8_t want[NODELIST_DESC_SIZE];
  size_t k = 0;
  for (const NodelistDesc* pndl : DescriptorsInOrder(Index)) {
    if (k >= descs.size()) {
      fResult = false;
      break;
    }
    EncodeNodelistDesc(*pndl, want);
    EncodeNodelistDesc(descs[k++], have);
    // Path, date, time and size; then default zone and kind.
    if (std::memcmp(have, want, desc_off::cNodes) != 0 ||
        std::memcmp(have + desc_off::wDefZone, want + desc_off::wDefZone, 2) != 0 ||
        std::memcmp(have + desc_off::wFlags, want + desc_off::wFlags, 2) != 0) {
      fResult = false;
    }
  }
  return fResult && HasCompleteLayout(pfile, descs);
}

// Opens the index for the build, exclusively, without cutting it yet: the
// decision to build is taken again once the file is held.
FILE* OpenIndexForBuild(Console& con, IndexSettings& Index) {
  FILE* pfile = OpenIndex(con, Index, "r+b", SH_DENYRW);
  if (pfile == nullptr && errno == ENOENT) pfile = OpenIndex(con, Index, "wb", SH_DENYRW);
  if (pfile == nullptr) {
    ShowMessage(con, "! Can't open: %s -- %s.\n", Index.IndexPath, std::strerror(errno));
    FatalExit();
  }
  FileInfo info;
  if (!GetOpenFileInfo(pfile, &info) || !info.fRegular) {
    ShowMessage(con, "! Can't open: %s -- not a regular file.\n", Index.IndexPath);
    FatalExit();
  }
  return pfile;
}

}  // namespace

FILE* OpenIndex(Console& con, IndexSettings& Index, const char* pszMode, uint16_t wShareFlag) {
  FILE* pfile = nullptr;
  int err = 0;
  // A build that finds the index held posts a wait notice, so that readers
  // step aside and the next attempt finds the file free.
  WaitNotice notice;
  const bool fExclusive = wShareFlag == SH_DENYRW;
  // Only another program's hold on the file passes; a refused permission stays.
  RetryWhileHeld(
      Index.OpenAttempts, kRetryPauseMs,
      [&] {
        bool fConflict = false;
        pfile = OpenShared(IndexFileOnDisk(Index), pszMode, wShareFlag, &fConflict, Index.IndexFileName);
        err = errno;
        const bool fHeld = pfile == nullptr && fConflict;
        if (fHeld && fExclusive) notice.Post(IndexFileOnDisk(Index));
        return fHeld;
      },
      [&](unsigned i) {
        if (IsVerbose(con)) {
          ShowMessage(con, "Open attempt %u of %u: %s -- %s.\n", i, static_cast<unsigned>(Index.OpenAttempts),
                      Index.IndexPath, std::strerror(err));
        }
      });
  if (pfile == nullptr) errno = err;
  return pfile;
}

bool IsIndexUpToDate(Console& con, IndexSettings& Index) {
  FILE*& pfileNdx = Index.pfileNdx;
  if (!CHECK_PRE(con, pfileNdx == NULL)) return false;
  // A pipe or a device is never an index (and could not be read to its end).
  FileInfo info;
  if (GetFileInfo(IndexFileOnDisk(Index), &info) && !info.fRegular) return false;
  pfileNdx = OpenIndex(con, Index, "rb", SH_DENYWR);
  if (pfileNdx == nullptr) return false;
  if (!GetOpenFileInfo(pfileNdx, &info) || !info.fRegular) {
    CloseIndex(Index);
    return false;
  }

  if (IsDebug(con)) ShowMessage(con, "Checking file: %s\n", Index.IndexPath);
  else std::printf("Checking file: %s\n", Index.IndexPath);

  const bool fResult = IndexMatches(con, Index, pfileNdx, true);
  CloseIndex(Index);
  return fResult;
}

bool BuildIndex(IndexSettings& Index, ConfigState& cfg, CompilerState& cs, bool fForced) {
  Console& con = cs.Con;
  FILE*& pfileNdx = Index.pfileNdx;
  if (!CHECK_PRE(con, pfileNdx == NULL)) return false;
  pfileNdx = OpenIndexForBuild(con, Index);

  // Another run may have built the index while this one waited for it, and
  // a newer issue may have arrived: choose and check again now that nobody
  // else can write the file.
  RechooseListFiles(cfg);
  RefuseOwnFilesAsLists(con, Index);
  if (!fForced && IndexMatches(con, Index, pfileNdx, false)) {
    CloseIndex(Index);
    return false;
  }

  // The buffer outlives every write: the file is closed before this returns,
  // and a fatal exit flushes it while this frame still stands.
  const std::unique_ptr<char[]> writeBuffer(new char[kWriteBufferSize]);
  std::printf("Creating file: %s\n", Index.IndexPath);

  // Nothing is cut before every input has opened; each compile reads the
  // stream that holds its file.
  const std::vector<OwnedFile> lists = OpenListFiles(con, Index);
  const std::vector<NodelistDesc*> descs = DescriptorsInOrder(Index);
  cs.pHeader = &Index.header;
  RefuseToEmptyIndex(Index, cfg, cs, descs, lists);
  std::setvbuf(pfileNdx, writeBuffer.get(), _IOFBF, kWriteBufferSize);
  const long offDesc = WriteIndexStart(con, Index, pfileNdx);
  cs.pfileNdx = pfileNdx;
  cs.pszIndexPath = Index.IndexPath;
  for (size_t k = 0; k < descs.size(); ++k) CompileNodelist(cs, descs[k], lists[k].get());
  cs.pfileNdx = nullptr;
  if (std::fflush(pfileNdx) != 0) BuildFailure(con, Index, "! Can't write: %s (index data)\n");

  // The completed descriptors, then the header: a valid header means a
  // complete file. Each step is on the disk before the next one starts, so
  // that not even a power loss can leave the header without the rest.
  std::printf("Updating file: %s\n", Index.IndexPath);
  if (std::fseek(pfileNdx, offDesc, SEEK_SET) != 0) BuildFailure(con, Index, "! Can't fseek: %s (nodedesc)\n");
  if (!WriteAllDescriptors(Index, pfileNdx) || std::fflush(pfileNdx) != 0) {
    BuildFailure(con, Index, "! Can't update: %s (nodedesc)\n");
  }
  if (!SyncFile(pfileNdx)) BuildFailure(con, Index, "! Can't write: %s (index data)\n");
  uint8_t header[INDEX_HEADER_SIZE];
  EncodeIndexHeader(Index.header, header);
  if (std::fseek(pfileNdx, 0, SEEK_SET) != 0 || std::fwrite(header, INDEX_HEADER_SIZE, 1, pfileNdx) != 1 ||
      !SyncFileData(pfileNdx)) {
    BuildFailure(con, Index, "! Can't update: %s (header)\n");
  }
  CloseIndex(Index);
  return true;
}

void ShowDescLine(Console& con, const NodelistDesc* pndl, const char* pszText) {
  const bool fDesc = CHECK_PRE(con, pndl != NULL);
  const bool fText = CHECK_PRE(con, pszText != NULL);
  if (!fDesc || !fText) return;
  char szPath[DESC_PATH_SIZE + 1] = {};
  std::memcpy(szPath, pndl->szPath, DESC_PATH_SIZE);
  ShowMessage(con, "%13.13s: %s\t%10lu  %02u/%02u/%02u %02u:%02u:%02u\n", pszText, szPath,
              static_cast<unsigned long>(pndl->cbFile), pndl->wFileDate & 0x1Fu,
              (pndl->wFileDate >> 5) & 0x0Fu, (pndl->wFileDate >> 9) + 1980u,
              pndl->wFileTime >> 11, (pndl->wFileTime >> 5) & 0x3Fu, (pndl->wFileTime & 0x1Fu) * 2);
}

bool ShowIndexInfo(Console& con, IndexSettings& Index) {
  FILE*& pfileNdx = Index.pfileNdx;
  if (!CHECK_PRE(con, pfileNdx == NULL)) return false;
  pfileNdx = OpenIndex(con, Index, "rb", SH_DENYWR);
  if (pfileNdx == nullptr) {
    ShowMessage(con, "! Can't open: %s -- %s.\n", Index.IndexPath, std::strerror(errno));
    return false;
  }
  const IndexReadAt readAt = StreamReadAt(pfileNdx);
  IndexHeader header{};
  if (ReadIndexHeader(readAt, &header) != HeadRead::Ok) {
    ShowMessage(con, "! Can't read: %s (header)\n", Index.IndexPath);
    CloseIndex(Index);
    return true;
  }
  std::fputs("\n", stdout);
  ShowMessage(con, "Nodelist info: %s\n", Index.IndexPath);
  ShowMessage(con, "Nodelist vers: %u.%02u\n", header.wVersion & 0xFFu, header.wVersion >> 8);
  ShowMessage(con, "Nodelist numb: %u\n", static_cast<unsigned>(header.cDesc));
  std::vector<NodelistDesc> descs;
  if (ReadDescriptors(con, Index, readAt, header, &descs)) {
    for (const NodelistDesc& desc : descs) ShowDescLine(con, &desc, "Nodelist file");
  }
  CloseIndex(Index);
  return true;
}
