// Reading a whole file into memory, at once or a part at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "util/page_buffer.h"
#include "util/platform/random_access_file.h"

// Reads a file from its start, as much as the caller asks for at a time, up
// to the size it had when it was opened: a file that grows meanwhile is read
// up to that size, one that shrinks up to its end.
class FileContentReader {
 public:
  // False with *error set (naming the file and the cause) when the file
  // cannot be opened or is larger than max_bytes.
  bool Open(const std::string& path, uint64_t max_bytes, std::string* error);
  // The size at the open: the most that is read.
  size_t Size() const { return size_; }
  // Reads up to cb more bytes to dest + Done(). False with *error set on a
  // read error.
  bool ReadMore(char* dest, size_t cb, std::string* error);
  size_t Done() const { return done_; }
  // The end of the file, or the size it was opened with, has been reached.
  bool Complete() const { return complete_; }

 private:
  RandomAccessFile file_;
  std::string path_;
  size_t size_ = 0;
  size_t done_ = 0;
  bool complete_ = false;
};

// Reads the file at path into *content. False with *error set (naming the
// file and the cause) when it cannot be opened or read, or is larger than
// max_bytes.
bool ReadFileContent(const std::string& path, uint64_t max_bytes, std::string* content, std::string* error);

// The same into a page buffer, for the large files: a list of several
// megabytes.
bool ReadFileContent(const std::string& path, uint64_t max_bytes, PageBuffer* content, std::string* error);
