#include "util/platform/full_path.h"

#include <windows.h>

#include <string>
#include <vector>

namespace {

// The ANSI call stops at MAX_PATH characters; the wide one tells how long a
// longer full path is, so that it is reported as too long, not as invalid.
bool MakeLongAbsolutePath(const char* psz, std::string* pResult) {
  const int cchWide = MultiByteToWideChar(CP_ACP, 0, psz, -1, nullptr, 0);
  if (cchWide <= 0) return false;
  std::vector<wchar_t> wide(static_cast<size_t>(cchWide));
  MultiByteToWideChar(CP_ACP, 0, psz, -1, wide.data(), cchWide);
  const DWORD cchFull = GetFullPathNameW(wide.data(), 0, nullptr, nullptr);
  if (cchFull == 0) return false;
  std::vector<wchar_t> full(cchFull + 1);
  const DWORD cch = GetFullPathNameW(wide.data(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (cch == 0 || cch >= full.size()) return false;
  const int cb = WideCharToMultiByte(CP_ACP, 0, full.data(), static_cast<int>(cch), nullptr, 0, nullptr, nullptr);
  if (cb <= 0) return false;
  pResult->assign(static_cast<size_t>(cb), '\0');
  WideCharToMultiByte(CP_ACP, 0, full.data(), static_cast<int>(cch), pResult->data(), cb, nullptr, nullptr);
  return true;
}

}  // namespace

bool MakeAbsolutePath(const char* psz, std::string* pResult) {
  if (psz == nullptr || psz[0] == '\0') return false;
  // The first call sizes the buffer; the path may change between the calls
  // only if the current directory does, so a second miss is an error.
  std::vector<char> buf(MAX_PATH + 1);
  for (int attempt = 0; attempt < 2; ++attempt) {
    const DWORD cch = GetFullPathNameA(psz, static_cast<DWORD>(buf.size()), buf.data(), nullptr);
    if (cch == 0) return GetLastError() == ERROR_FILENAME_EXCED_RANGE && MakeLongAbsolutePath(psz, pResult);
    if (cch < buf.size()) {
      pResult->assign(buf.data(), cch);
      return true;
    }
    buf.resize(cch + 1);
  }
  return false;
}

bool ReadProgramFilePath(std::string* pResult) {
  // A result that fills the buffer may have been cut short.
  std::vector<char> buf(MAX_PATH + 1);
  for (;;) {
    const DWORD cch = GetModuleFileNameA(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (cch == 0) return false;
    if (cch < buf.size() - 1) {
      pResult->assign(buf.data(), cch);
      return true;
    }
    if (buf.size() > 32768) return false;
    buf.resize(buf.size() * 2);
  }
}
