#include "util/platform/safe_replace.h"

#include <windows.h>

#include <string>

namespace {

std::string Describe(const std::string& step, const std::string& path) {
  return step + " " + path + ": Windows error " + std::to_string(GetLastError());
}

}  // namespace

bool ReplaceFileSafely(const char* pszPath, const std::vector<std::string_view>& parts, ReplaceCheck* pCheck,
                       std::string* pError) {
  size_t cbData = 0;
  for (std::string_view part : parts) cbData += part.size();
  const std::string target = pszPath;
  size_t slash = target.find_last_of("/\\");
  std::string prefix = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? target : target.substr(slash + 1);

  // A name of our own in the target's folder; CREATE_NEW refuses one that exists.
  HANDLE h = INVALID_HANDLE_VALUE;
  std::string temp;
  for (unsigned attempt = 0; attempt < 100 && h == INVALID_HANDLE_VALUE; ++attempt) {
    temp = prefix + "." + name + "." + std::to_string(GetCurrentProcessId()) + "." + std::to_string(attempt);
    h = CreateFileA(temp.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                    nullptr);
    if (h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (h == INVALID_HANDLE_VALUE) {
    *pError = Describe("can't create a temporary file for", target);
    return false;
  }

  bool fOk = true;
  for (size_t k = 0; fOk && k < parts.size(); ++k) {
    std::string_view rest = parts[k];
    while (fOk && !rest.empty()) {
      DWORD cbChunk = rest.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(rest.size());
      DWORD cbWritten = 0;
      if (!WriteFile(h, rest.data(), cbChunk, &cbWritten, nullptr) || cbWritten == 0) {
        *pError = Describe("can't write", temp);
        fOk = false;
      }
      rest.remove_prefix(cbWritten);
    }
  }
  if (fOk && !FlushFileBuffers(h)) {
    *pError = Describe("can't flush", temp);
    fOk = false;
  }
  std::string written;
  if (fOk) {
    written.assign(cbData, '\0');
    size_t cbDone = 0;
    LARGE_INTEGER zero{};
    SetFilePointerEx(h, zero, nullptr, FILE_BEGIN);
    while (cbDone < written.size()) {
      DWORD cbChunk = written.size() - cbDone > (1u << 30) ? (1u << 30) : static_cast<DWORD>(written.size() - cbDone);
      DWORD cbRead = 0;
      if (!ReadFile(h, written.data() + cbDone, cbChunk, &cbRead, nullptr) || cbRead == 0) break;
      cbDone += cbRead;
    }
    if (cbDone != cbData) {
      *pError = "reading back " + temp + " gave " + std::to_string(cbDone) + " of " + std::to_string(cbData) +
                " bytes";
      fOk = false;
    } else if (pCheck != nullptr) {
      pCheck->Read(written);
      if (!pCheck->Passes(pError)) fOk = false;
    }
  }
  CloseHandle(h);
  if (fOk && !MoveFileExA(temp.c_str(), pszPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    *pError = Describe("can't rename " + temp + " to", target);
    fOk = false;
  }
  if (!fOk) DeleteFileA(temp.c_str());
  return fOk;
}
