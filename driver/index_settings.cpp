#include "driver/index_settings.h"

#include <utility>

#include "util/platform/case_path.h"

const char* IndexFileOnDisk(IndexSettings& Index) {
  std::string key = Index.IndexPath;
  key.push_back('\0');
  key += Index.IndexFileName;
  if (Index.OnDiskFor != key) {
    Index.OnDiskPath = ResolveCasePath(Index.IndexPath, Index.IndexFileName);
    Index.OnDiskFor = std::move(key);
  }
  return Index.OnDiskPath.c_str();
}
