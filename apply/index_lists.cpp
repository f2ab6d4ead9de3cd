#include "apply/index_lists.h"

#include <cerrno>
#include <cstring>

#include "index/index_head.h"
#include "util/platform/case_path.h"
#include "util/platform/shared_open.h"

bool ListsOfIndex(const std::string& index_path, std::vector<std::string>* lists, std::string* error) {
  lists->clear();
  if (!PathExists(index_path.c_str())) return true;
  FILE* file = OpenShared(index_path.c_str(), "rb", SH_DENYWR);
  if (file == nullptr) {
    *error = "can't read the index " + index_path + ": " + std::strerror(errno);
    return false;
  }
  const IndexReadAt readAt = StreamReadAt(file);
  IndexHeader header{};
  std::vector<NodelistDesc> descs;
  bool ok = true;
  // Anything but a complete header of an index names no list.
  if (ReadIndexHeader(readAt, &header) == HeadRead::Ok && HasIndexHeaderShape(header)) {
    switch (ReadIndexDescriptors(readAt, header, &descs)) {
      case HeadRead::Ok: break;
      case HeadRead::NoMemory:
        *error = "can't read the index " + index_path + ": out of memory";
        ok = false;
        break;
      default:
        *error = "can't read the index " + index_path + ": it ends within its descriptors";
        ok = false;
        break;
    }
  }
  std::fclose(file);
  if (!ok) return false;
  for (const NodelistDesc& desc : descs) {
    const std::string path(desc.szPath, strnlen(desc.szPath, DESC_PATH_SIZE));
    lists->push_back(ResolveCasePath(path.c_str()));
  }
  return true;
}
