#include "apply/index_lists.h"

#include <cerrno>
#include <cstring>

#include "index/index_format.h"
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
  uint8_t raw[INDEX_HEADER_SIZE];
  bool ok = true;
  if (std::fread(raw, INDEX_HEADER_SIZE, 1, file) == 1) {
    const IndexHeader header = DecodeIndexHeader(raw);
    if (std::memcmp(header.achMagic, INDEX_MAGIC, 4) == 0 && header.cbHeader == INDEX_HEADER_SIZE) {
      uint8_t record[NODELIST_DESC_SIZE];
      for (uint16_t k = 0; k < header.cDesc; ++k) {
        if (std::fread(record, NODELIST_DESC_SIZE, 1, file) != 1) {
          *error = "can't read the index " + index_path + ": it ends within its descriptors";
          ok = false;
          break;
        }
        const NodelistDesc desc = DecodeNodelistDesc(record);
        std::string path(desc.szPath, strnlen(desc.szPath, DESC_PATH_SIZE));
        lists->push_back(ResolveCasePath(path.c_str()));
      }
    }
  }
  std::fclose(file);
  return ok;
}
