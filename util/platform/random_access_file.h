// A file opened for reading at any byte offset, without a stream position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

class RandomAccessFile {
 public:
  RandomAccessFile() = default;
  RandomAccessFile(const RandomAccessFile&) = delete;
  RandomAccessFile& operator=(const RandomAccessFile&) = delete;
  RandomAccessFile(RandomAccessFile&& other) noexcept : handle_(other.handle_) { other.handle_ = kClosed; }
  RandomAccessFile& operator=(RandomAccessFile&& other) noexcept {
    if (this != &other) {
      Close();
      handle_ = other.handle_;
      other.handle_ = kClosed;
    }
    return *this;
  }
  ~RandomAccessFile() { Close(); }

  // Opens the path as given (no letter-case resolution) for reading. False
  // with errno set when it cannot be opened; only a regular file opens (a
  // directory gives EISDIR, a pipe or a device EINVAL). Windows: others may
  // read the file meanwhile but not write it.
  bool Open(const char* pszPath);
  void Close();
  bool IsOpen() const { return handle_ != kClosed; }

  // The size of the file in bytes; false when it cannot be had.
  bool Size(uint64_t* pcb) const;
  // Reads up to cb bytes at off: the count read, 0 at the end of the file,
  // -1 on an error.
  long long ReadAt(uint64_t off, void* p, size_t cb) const;

 private:
  static constexpr intptr_t kClosed = -1;
  intptr_t handle_ = kClosed;  // a descriptor (POSIX) or a HANDLE (Windows)
};
