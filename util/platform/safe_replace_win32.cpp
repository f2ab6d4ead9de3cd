/*
 * Replaces a file through a temporary neighbour, using Win32 handles. Begin opens the neighbour
 * for writing and reading, Write appends and counts bytes, and Commit flushes, reads everything
 * back through the same handle, then closes and renames. An open handle_ means writing may go on;
 * a non-empty temp_ means a file is still to be deleted. A failed Write or Commit clears both, so
 * another replacement needs a new Begin.
 */
#include "util/platform/safe_replace.h"

#include <windows.h>

#include <string>

namespace {

std::string Describe(const std::string& step, const std::string& path) {
  return step + " " + path + ": Windows error " + std::to_string(GetLastError());
}

HANDLE HandleOf(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

SafeReplacement::SafeReplacement() = default;

SafeReplacement::~SafeReplacement() { Abandon(); }

bool SafeReplacement::Begin(const char* pszPath, std::string* pError) {
  Abandon();
  target_ = pszPath;
  size_t slash = target_.find_last_of("/\\");
  std::string prefix = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);

  // A name of our own in the target's folder; CREATE_NEW refuses one that exists.
  HANDLE h = INVALID_HANDLE_VALUE;
  std::string temp;
  for (unsigned attempt = 0; attempt < 100 && h == INVALID_HANDLE_VALUE; ++attempt) {
    temp = prefix + "." + name + "." + std::to_string(GetCurrentProcessId()) + "." + std::to_string(attempt);
    h = CreateFileA(temp.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                    nullptr);
    // Only a name already taken is worth another try: with endings .0 and .1 present, the third
    // attempt creates .2. Other errors, such as a missing folder, would recur for each name.
    if (h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (h == INVALID_HANDLE_VALUE) {
    *pError = Describe("can't create a temporary file for", target_);
    return false;
  }
  temp_ = temp;
  handle_ = reinterpret_cast<intptr_t>(h);
  cbWritten_ = 0;
  return true;
}

bool SafeReplacement::Write(const std::string_view* parts, size_t count, std::string* pError) {
  if (handle_ == -1) {
    *pError = "no temporary file is open for " + target_;
    return false;
  }
  for (size_t k = 0; k < count; ++k) {
    std::string_view rest = parts[k];
    while (!rest.empty()) {
      // WriteFile counts in a DWORD, so a 2.5 GiB part goes out as 1, 1 and 0.5 GiB. The loop
      // advances by what was really written, which also covers short writes.
      DWORD cbChunk = rest.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(rest.size());
      DWORD cbWritten = 0;
      if (!WriteFile(HandleOf(handle_), rest.data(), cbChunk, &cbWritten, nullptr) || cbWritten == 0) {
        *pError = Describe("can't write", temp_);
        Abandon();
        return false;
      }
      rest.remove_prefix(cbWritten);
      cbWritten_ += cbWritten;
    }
  }
  return true;
}

bool SafeReplacement::Commit(ReplaceCheck* pCheck, std::string* pError) {
  if (handle_ == -1) {
    *pError = "no temporary file is open for " + target_;
    return false;
  }
  const HANDLE h = HandleOf(handle_);
  bool fOk = true;
  if (!FlushFileBuffers(h)) {
    *pError = Describe("can't flush", temp_);
    fOk = false;
  }
  if (fOk) {
    std::string written(static_cast<size_t>(cbWritten_), '\0');
    size_t cbDone = 0;
    LARGE_INTEGER zero{};
    // The writes left the file position at the end; reading back must start from the first byte.
    SetFilePointerEx(h, zero, nullptr, FILE_BEGIN);
    while (cbDone < written.size()) {
      DWORD cbChunk = written.size() - cbDone > (1u << 30) ? (1u << 30) : static_cast<DWORD>(written.size() - cbDone);
      DWORD cbRead = 0;
      if (!ReadFile(h, written.data() + cbDone, cbChunk, &cbRead, nullptr) || cbRead == 0) break;
      cbDone += cbRead;
    }
    // A byte more than was written would show a file that is not ours alone.
    DWORD cbMore = 0;
    char extra = 0;
    // With 10 bytes written and an 11th found, cbDone becomes 11 and the comparison below fails,
    // just as it does after a short or failed read.
    if (cbDone == written.size() && ReadFile(h, &extra, 1, &cbMore, nullptr) && cbMore != 0) ++cbDone;
    if (cbDone != written.size()) {
      *pError = "the file written, " + temp_ + ", does not have the " + std::to_string(cbWritten_) +
                " bytes written";
      fOk = false;
    } else if (pCheck != nullptr) {
      pCheck->Read(written);
      if (!pCheck->Passes(pError)) fOk = false;
    }
  }
  // Opened with share mode 0, the file can be neither renamed nor deleted while this handle is
  // open, so closing comes before both.
  CloseHandle(h);
  handle_ = -1;
  if (fOk && !MoveFileExA(temp_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    *pError = Describe("can't rename " + temp_ + " to", target_);
    fOk = false;
  }
  if (!fOk) {
    RemoveTemp();
    return false;
  }
  temp_.clear();
  return true;
}

void SafeReplacement::Abandon() {
  if (handle_ != -1) {
    CloseHandle(HandleOf(handle_));
    handle_ = -1;
  }
  RemoveTemp();
}

void SafeReplacement::RemoveTemp() {
  if (temp_.empty()) return;
  DeleteFileA(temp_.c_str());
  temp_.clear();
}
