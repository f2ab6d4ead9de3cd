#include "config/nodelist_select.h"

#include <cstring>

#include "config/config_reader.h"
#include "config/path_argument.h"
#include "support/checked.h"
#include "util/assertion.h"
#include "support/char_tables.h"
#include "util/dos_datetime.h"
#include "util/path_ops.h"
#include "util/dir_find.h"
#include "util/platform/file_info.h"
#include "util/full_path.h"
#include "util/text_number.h"

namespace {

constexpr const char* kUnit = UNIT_CONFIG;
constexpr const char* kSeriesPattern = ".???";
constexpr uint64_t kMaxNodelistSize = 0x7FFFFFFFu;  // offsets in the index are 32-bit

struct ChosenFile {
  uint16_t wDate = 0;
  uint16_t wTime = 0;
  uint64_t cbSize = 0;
};

// Chooses the file that szPath (a full path; without its extension for a
// series) means now and completes szPath to it. Failures end the run.
void ChooseListFile(const ConfigState& cfg, char* szPath, bool fSeries, const char* pszType, ChosenFile* pChosen) {
  ChosenFile& chosen = *pChosen;
  DirFindRecord record;
  if (!fSeries) {
    if (!DirFindFirst(szPath, &record)) {
      ConfigLineError(cfg, "%s file not found: '%s'\n", pszType, szPath);
      FatalExit();
    }
    chosen.wDate = record.wDate;
    chosen.wTime = record.wTime;
    chosen.cbSize = record.cbSizeFull;
    DirFindClose(&record);
  } else {
    char* pchExt = szPath + std::strlen(szPath);
    X_STRCAT(szPath, kSeriesPattern);
    if (!DirFindFirst(szPath, &record)) {
      ConfigLineError(cfg, "%s file not found: '%s'\n", pszType, szPath);
      FatalExit();
    }
    char szChosenExt[8] = {};
    do {
      const char* pszNumExt = GetNumericExtension(record.szName);
      if (pszNumExt != nullptr && record.cbSizeFull > 0 &&
          CompareDosDateTime(&record.wDate, &record.wTime, &chosen.wDate, &chosen.wTime) > 0) {
        std::memcpy(szChosenExt, pszNumExt, 4);
        chosen.wDate = record.wDate;
        chosen.wTime = record.wTime;
        chosen.cbSize = record.cbSizeFull;
      }
    } while (DirFindNext(&record));
    if (chosen.cbSize == 0) {
      ConfigLineError(cfg, "no matching %s files: '%s'\n", pszType, szPath);
      FatalExit();
    }
    std::memcpy(pchExt, szChosenExt, 4);
  }
  if (chosen.cbSize > kMaxNodelistSize) {
    ConfigLineError(cfg, "%s file is too large (2 GiB or more): '%s'\n", pszType, szPath);
    FatalExit();
  }
  // Only a plain file has a fixed content to index; a pipe or a device
  // would be read without end.
  FileInfo info;
  if (!GetFileInfo(szPath, &info) || !info.fRegular) {
    ConfigLineError(cfg, "%s file is not a regular file: '%s'\n", pszType, szPath);
    FatalExit();
  }
}

}  // namespace

const char* GetNumericExtension(const char* pszFile) {
  if (!CHECK_ARG(pszFile != NULL)) return nullptr;
  const size_t len = X_STRLEN(pszFile);
  if (len < 5) return nullptr;
  const char* p = pszFile + len - 4;
  if (p[0] == '.' && IsDigitChar(p[1]) && IsDigitChar(p[2]) && IsDigitChar(p[3])) return p;
  return nullptr;
}

NodelistDesc* AddNodelistFile(ConfigState& cfg, const char* psz, const char* pszType) {
  const bool fText = CHECK_PRE(cfg.Con, psz != NULL);
  const bool fType = CHECK_PRE(cfg.Con, pszType != NULL);
  if (!fText || !fType) FatalExit();

  const PathArgument arg = SplitPathArgument(psz);
  if (IsPathArgumentTooLong(arg)) {
    ConfigLineError(cfg, "%s path is too long: '%s'\n", pszType, psz);
    FatalExit();
  }
  const uint16_t wDefZone = PathArgumentNumber(arg, 0);

  char szPath[PATH_SIZE] = {};
  std::memcpy(szPath, arg.path.data(), arg.path.size());
  UpcaseString(szPath);
  // A name with wildcards could be searched but never opened later.
  const bool fWildcards = std::strpbrk(szPath, "*?") != nullptr;
  if (!GetFullPath(szPath, szPath)) {
    if (IsFullPathTooLong(szPath)) ConfigLineError(cfg, "%s path is too long: '%s'\n", pszType, psz);
    else ConfigLineError(cfg, "invalid %s file path: '%s'\n", pszType, szPath);
    FatalExit();
  }
  if (fWildcards) {
    ConfigLineError(cfg, "invalid %s file path: '%s'\n", pszType, szPath);
    FatalExit();
  }
  const bool fSeries = NamesSeries(szPath);
  const size_t cchFull = std::strlen(szPath) + (fSeries ? std::strlen(kSeriesPattern) : 0);
  if (cchFull > DESC_PATH_SIZE - 1) {
    ConfigLineError(cfg, "%s path is too long: '%s'\n", pszType, psz);
    FatalExit();
  }

  // The pattern is kept so that the file can be chosen again later.
  cfg.ListChoices.choices.push_back(ListChoice{szPath, fSeries, cfg.ConfigReader.lineNumber, pszType});
  ChosenFile chosen;
  ChooseListFile(cfg, szPath, fSeries, pszType, &chosen);
  if (cfg.Index.header.cDesc == 0xFFFF) {
    ConfigLineError(cfg, "too many %s files\n", pszType);
    FatalExit();
  }

  auto* pnode = reinterpret_cast<DescNode*>(NodeAlloc(sizeof(DescNode)));
  if (pnode == nullptr) ConfigNoMemory(cfg, "ndl");
  NodelistDesc* pndl = &pnode->desc;
  std::memcpy(pndl->szPath, szPath, std::strlen(szPath));
  pndl->wFileDate = chosen.wDate;
  pndl->wFileTime = chosen.wTime;
  pndl->cbFile = static_cast<uint32_t>(chosen.cbSize);
  pndl->wDefZone = wDefZone;
  ListInsert(&cfg.Index.DescList, &pnode->links, LIST_TAIL);
  ++cfg.Index.header.cDesc;
  return pndl;
}

void CfgNodelist(ConfigState& cfg, const char* psz) {
  NodelistDesc* pndl = AddNodelistFile(cfg, psz, "nodelist");
  pndl->wFlags &= static_cast<uint16_t>(~DESC_POINTLIST);
}

void CfgPointlist(ConfigState& cfg, const char* psz) {
  NodelistDesc* pndl = AddNodelistFile(cfg, psz, "pointlist");
  pndl->wFlags |= DESC_POINTLIST;
}

void RechooseListFiles(ConfigState& cfg) {
  const uint32_t lineNumber = cfg.ConfigReader.lineNumber;
  size_t k = 0;
  for (ListNode* p = cfg.Index.DescList; p != nullptr && k < cfg.ListChoices.choices.size(); p = p->pNext, ++k) {
    const ListChoice& choice = cfg.ListChoices.choices[k];
    cfg.ConfigReader.lineNumber = choice.lineNumber;  // failures name the line, as at the first choice
    char szPath[PATH_SIZE] = {};
    std::memcpy(szPath, choice.pattern.data(), choice.pattern.size());
    ChosenFile chosen;
    ChooseListFile(cfg, szPath, choice.fSeries, choice.pszType, &chosen);
    NodelistDesc* pndl = DescOf(p);
    std::memset(pndl->szPath, 0, DESC_PATH_SIZE);
    std::memcpy(pndl->szPath, szPath, std::strlen(szPath));
    pndl->wFileDate = chosen.wDate;
    pndl->wFileTime = chosen.wTime;
    pndl->cbFile = static_cast<uint32_t>(chosen.cbSize);
  }
  cfg.ConfigReader.lineNumber = lineNumber;
}
