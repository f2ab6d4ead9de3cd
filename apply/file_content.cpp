#include "apply/file_content.h"

#include <cerrno>
#include <cstring>

#include "util/platform/random_access_file.h"

namespace {

// Reads the whole file into a buffer of the type given: a std::string or a
// PageBuffer, each with data() and a way to set its size. The file is read
// up to the size it had when it was opened: one that grows meanwhile up to
// that size, one that shrinks up to its end.
template <typename Buffer, typename Resize>
bool ReadInto(const std::string& path, uint64_t max_bytes, Buffer* content, Resize resize, std::string* error) {
  resize(content, 0);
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
  if (!resize(content, static_cast<size_t>(size))) {
    *error = "not enough memory to read " + path;
    return false;
  }
  size_t done = 0;
  while (done < size) {
    const long long got = file.ReadAt(done, content->data() + done, static_cast<size_t>(size) - done);
    if (got < 0) {
      *error = "can't read " + path + ": " + std::strerror(errno);
      resize(content, 0);
      return false;
    }
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  resize(content, done);
  return true;
}

}  // namespace

bool ReadFileContent(const std::string& path, uint64_t max_bytes, std::string* content, std::string* error) {
  return ReadInto(path, max_bytes, content, [](std::string* s, size_t cb) {
    s->resize(cb);
    return true;
  }, error);
}

bool ReadFileContent(const std::string& path, uint64_t max_bytes, PageBuffer* content, std::string* error) {
  struct View {
    PageBuffer* buffer;
    char* data() { return buffer->Data(); }
  } view{content};
  return ReadInto(path, max_bytes, &view, [](View* v, size_t cb) {
    // Growing means a fresh buffer of that size; shrinking keeps the bytes.
    if (cb > v->buffer->Capacity() && !v->buffer->Reserve(cb)) return false;
    v->buffer->SetSize(cb);
    return true;
  }, error);
}
