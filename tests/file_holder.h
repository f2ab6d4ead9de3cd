// A file held open through OpenShared by someone else than the code under
// test, until released: POSIX, a child process (the share modes are flock
// locks); Windows, a second handle of the test process (share modes bind
// every handle, in this process as in others).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

class FileHolder {
 public:
  // Opens path with mode and share flag; content, when given, is written and
  // flushed while the file is held.
  FileHolder(const std::string& path, const char* mode, uint16_t share, const std::string& content = "");
  ~FileHolder();
  FileHolder(const FileHolder&) = delete;
  FileHolder& operator=(const FileHolder&) = delete;

  bool Opened() const;
  // Lets the file go (and waits until it is).
  void Release();
  // Lets the file go by itself after ms milliseconds.
  void ReleaseAfter(unsigned ms);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::thread timer_;
};
