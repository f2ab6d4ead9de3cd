// Replacing a file so that it is never seen half-written: the new content
// goes to a temporary file in the same folder, is flushed to the disk and
// checked, and only then renamed over the old file. The whole replacement in
// one call is util/replace_file_safely.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Checks what the temporary file holds, read back from it a part at a time.
class ReplaceCheck {
 public:
  virtual ~ReplaceCheck() = default;
  // The next part of the file, in order.
  virtual void Read(std::string_view part) = 0;
  // After the last part: false, with a message, stops the replacement.
  virtual bool Passes(std::string* pError) = 0;
};

// One replacement, written as its content comes: Begin creates the
// temporary file, Write appends to it, Commit checks, syncs and renames. Until
// Commit has succeeded the old file stays as it was; a replacement that is
// abandoned, fails, or is destroyed before Commit removes its temporary file.
//
// POSIX: a new file gets the mode an existing file at the target has, or
// 0666 less the umask. While a temporary file exists, SIGINT, SIGTERM and
// SIGHUP remove it before the program ends; SIGXFSZ is ignored from the first
// Begin on, so that a size limit shows as a write error. One replacement at a
// time per process.
class SafeReplacement {
 public:
  SafeReplacement();
  SafeReplacement(const SafeReplacement&) = delete;
  SafeReplacement& operator=(const SafeReplacement&) = delete;
  ~SafeReplacement();

  // Creates the temporary file for pszPath: "." + its name and a unique
  // ending, in its folder.
  bool Begin(const char* pszPath, std::string* pError);
  // Appends the parts, in order.
  bool Write(const std::string_view* parts, size_t count, std::string* pError);
  // Checks the file's size against what was written, hands what the file
  // holds to pCheck (when not null), syncs it, renames it to the target and
  // syncs the folder.
  bool Commit(ReplaceCheck* pCheck, std::string* pError);
  // Removes the temporary file, if one is open.
  void Abandon();

 private:
  void RemoveTemp();

  std::string target_;
  std::string temp_;
  intptr_t handle_ = -1;  // the open temporary file: a descriptor or a HANDLE
  uint64_t cbWritten_ = 0;
};
