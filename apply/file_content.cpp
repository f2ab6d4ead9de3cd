#include "apply/file_content.h"

#include <cerrno>
#include <cstring>

#include "util/platform/random_access_file.h"

bool ReadFileContent(const std::string& path, uint64_t max_bytes, std::string* content, std::string* error) {
  content->clear();
  RandomAccessFile file;
  uint64_t size = 0;
  if (!file.Open(path.c_str()) || !file.Size(&size)) {
    *error = "can't open " + path + ": " + std::strerror(errno);
    return false;
  }
  if (size > max_bytes) {
    *error = path + " is larger than " + std::to_string(max_bytes / (1024 * 1024)) + " MiB";
    return false;
  }
  // One read of the whole size; a file that grows meanwhile is read up to
  // the size it had, one that shrinks up to its end.
  content->resize(static_cast<size_t>(size));
  size_t done = 0;
  while (done < content->size()) {
    long long got = file.ReadAt(done, content->data() + done, content->size() - done);
    if (got < 0) {
      *error = "can't read " + path + ": " + std::strerror(errno);
      content->clear();
      return false;
    }
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  content->resize(done);
  return true;
}
