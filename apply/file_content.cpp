#include "apply/file_content.h"

#include <cerrno>
#include <cstring>

bool FileContentReader::Open(const std::string& path, uint64_t max_bytes, std::string* error) {
  path_ = path;
  size_ = done_ = 0;
  complete_ = false;
  uint64_t size = 0;
  if (!file_.Open(path.c_str()) || !file_.Size(&size)) {
    *error = "can't open " + path + ": " + std::strerror(errno);
    return false;
  }
  if (size > max_bytes) {
    *error = path + " is larger than " + std::to_string(max_bytes / (1024 * 1024)) + " MiB";
    return false;
  }
  size_ = static_cast<size_t>(size);
  complete_ = size_ == 0;
  return true;
}

bool FileContentReader::ReadMore(char* dest, size_t cb, std::string* error) {
  if (cb > size_ - done_) cb = size_ - done_;
  while (cb > 0) {
    long long got = file_.ReadAt(done_, dest + done_, cb);
    if (got < 0) {
      *error = "can't read " + path_ + ": " + std::strerror(errno);
      return false;
    }
    if (got == 0) {
      complete_ = true;
      return true;
    }
    done_ += static_cast<size_t>(got);
    cb -= static_cast<size_t>(got);
  }
  if (done_ == size_) complete_ = true;
  return true;
}

namespace {

// Reads the whole file into a buffer of the type given: a std::string or a
// PageBuffer, each with data() and a way to set its size.
template <typename Buffer, typename Resize>
bool ReadInto(const std::string& path, uint64_t max_bytes, Buffer* content, Resize resize, std::string* error) {
  resize(content, 0);
  FileContentReader reader;
  if (!reader.Open(path, max_bytes, error)) return false;
  if (!resize(content, reader.Size())) {
    *error = "not enough memory to read " + path;
    return false;
  }
  while (!reader.Complete()) {
    if (!reader.ReadMore(content->data(), reader.Size(), error)) {
      resize(content, 0);
      return false;
    }
  }
  resize(content, reader.Done());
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
