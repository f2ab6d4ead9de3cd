#include "driver/list_inputs.h"

#include <cstring>
#include <string>
#include <utility>

#include "driver/index_settings.h"
#include "util/messages.h"
#include "util/platform/file_info.h"
#include "util/platform/shared_open.h"

namespace {

std::string PathOf(const NodelistDesc* pndl) {
  return std::string(pndl->szPath, strnlen(pndl->szPath, DESC_PATH_SIZE));
}

const char* KindOf(const NodelistDesc* pndl) {
  return (pndl->wFlags & DESC_POINTLIST) != 0 ? "Pointlist" : "Nodelist";
}

}  // namespace

void RefuseOwnFilesAsLists(Console& con, IndexSettings& Index) {
  FileInfo index;
  FileInfo log;
  const bool fIndex = GetFileInfo(IndexFileOnDisk(Index), &index);
  const bool fLog = con.Log.szLogPath[0] != '\0' && GetFileInfo(con.Log.szLogPath, &log);
  if (!fIndex && !fLog) return;
  for (ListNode* p = Index.DescList; p != nullptr; p = p->pNext) {
    const NodelistDesc* pndl = DescOf(p);
    FileInfo list;
    if (!GetFileInfo(PathOf(pndl).c_str(), &list)) continue;
    const char* pszWhat = nullptr;
    if (fIndex && IsSameFile(list, index)) pszWhat = "index";
    else if (fLog && IsSameFile(list, log)) pszWhat = "log";
    if (pszWhat != nullptr) {
      ShowMessage(con, "! %s file is the %s file: %s\n", KindOf(pndl), pszWhat, PathOf(pndl).c_str());
      FatalExit();
    }
  }
}

std::vector<OwnedFile> OpenListFiles(Console& con, const IndexSettings& Index) {
  std::vector<OwnedFile> files;
  for (ListNode* p = Index.DescList; p != nullptr; p = p->pNext) {
    const std::string path = PathOf(DescOf(p));
    OwnedFile file(OpenShared(path.c_str(), "rt", SH_DENYWR));
    if (file == nullptr) {
      ShowMessage(con, "! Can't open: %s\n", path.c_str());
      FatalExit();
    }
    files.push_back(std::move(file));
  }
  return files;
}
