#include "util/shared_read_file.h"

#include <cerrno>
#include <string>

#include "util/platform/case_path.h"
#include "util/platform/shared_open.h"

int SharedReadFile::Open(const char* pszPath, uint16_t wShareFlag, bool* pfShareConflict) {
  Close();
  FILE* pfile = OpenShared(pszPath, "rb", wShareFlag, pfShareConflict);
  if (pfile == nullptr) return errno != 0 ? errno : EIO;
  // The second opening reads what the first one shares.
  const std::string path = ResolveCasePath(pszPath);
  uint64_t cb = 0;
  if (!file_.Open(path.c_str()) || !file_.Size(&cb)) {
    const int err = errno != 0 ? errno : EIO;
    file_.Close();
    std::fclose(pfile);
    return err;
  }
  pfile_ = pfile;
  cbSize_ = cb;
  return 0;
}

void SharedReadFile::Close() {
  file_.Close();
  if (pfile_ != nullptr) std::fclose(pfile_);
  pfile_ = nullptr;
  cbSize_ = 0;
}

long long SharedReadFile::ReadAt(uint64_t off, void* p, size_t cb) const {
  if (pfile_ == nullptr) return -1;
  auto* pb = static_cast<char*>(p);
  size_t done = 0;
  while (done < cb) {
    const long long n = file_.ReadAt(off + done, pb + done, cb - done);
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<long long>(done);
}
