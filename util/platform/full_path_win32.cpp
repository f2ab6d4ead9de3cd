#include "util/platform/full_path.h"

#include <windows.h>

#include <string>
#include <vector>

bool MakeAbsolutePath(const char* psz, std::string* pResult) {
  if (psz == nullptr || psz[0] == '\0') return false;
  // The first call sizes the buffer; the path may change between the calls
  // only if the current directory does, so a second miss is an error.
  std::vector<char> buf(MAX_PATH + 1);
  for (int attempt = 0; attempt < 2; ++attempt) {
    const DWORD cch = GetFullPathNameA(psz, static_cast<DWORD>(buf.size()), buf.data(), nullptr);
    if (cch == 0) return false;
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
