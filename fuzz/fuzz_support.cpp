#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string& ScratchDir() {
  static std::string dir;
  return dir;
}

}  // namespace

void InitFuzzTarget(bool fEnterScratchDir) {
  if (!ScratchDir().empty()) return;
  const char* base = std::getenv("TMPDIR");
  std::string tmpl = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/zeduzuv-fuzz-XXXXXX";
  if (mkdtemp(tmpl.data()) == nullptr) std::abort();
  ScratchDir() = tmpl;
  if (fEnterScratchDir && chdir(tmpl.c_str()) != 0) std::abort();
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
}

std::string ScratchPath(const char* pszName) { return ScratchDir() + "/" + pszName; }

std::string WriteScratchFile(const char* pszName, const uint8_t* data, size_t size) {
  const std::string path = ScratchPath(pszName);
  FILE* pfile = std::fopen(path.c_str(), "wb");
  if (pfile == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, pfile) != size) std::abort();
  std::fclose(pfile);
  return path;
}
