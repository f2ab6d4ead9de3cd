#include "apply/file_content.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

bool ReadFileContent(const std::string& path, uint64_t max_bytes, std::string* content, std::string* error) {
  content->clear();
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    *error = "can't open " + path + ": " + std::strerror(errno);
    return false;
  }
  bool ok = true;
  if (std::fseek(file, 0, SEEK_END) == 0) {
    long size = std::ftell(file);
    if (size > 0 && static_cast<uint64_t>(size) <= max_bytes) content->reserve(static_cast<size_t>(size));
    std::rewind(file);
  }
  char buffer[64 * 1024];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    if (content->size() + got > max_bytes) {
      *error = path + " is larger than " + std::to_string(max_bytes / (1024 * 1024)) + " MiB";
      ok = false;
      break;
    }
    content->append(buffer, got);
  }
  if (ok && std::ferror(file)) {
    *error = "can't read " + path + ": " + std::strerror(errno);
    ok = false;
  }
  std::fclose(file);
  if (!ok) content->clear();
  return ok;
}
