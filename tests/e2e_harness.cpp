/*
 * Supports tests that run the built program from outside: it fills and reads back a test
 * directory, sets up runs and looks up tools and data. File contents are written and read as raw
 * bytes; ReadText alone passes them through FromTextMode. The run helpers fill in a RunOptions and
 * leave the launch to RunProgramIn.
 */
#include "e2e_harness.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

void TempDir::Write(const std::string& name, const std::string& content) const {
  const std::string full = *this / name;
  const size_t slash = full.find_last_of("/\\");
  // An ofstream creates no directories, so for "opt/opt.cfg" the opt part has to exist before the
  // open.
  MakeDirs(full.substr(0, slash));
  std::ofstream f(full, std::ios::binary | std::ios::trunc);
  f.write(content.data(), static_cast<std::streamsize>(content.size()));
}

std::string TempDir::Read(const std::string& name) const { return ReadWholeFile(*this / name); }

std::string NativeSeparators(std::string s) {
  for (char& ch : s) {
    if (ch == '/') ch = kPathSep;
  }
  return s;
}

std::string TempDir::ReadText(const std::string& name) const { return FromTextMode(Read(name)); }

// A file that can't be opened gives an empty string, just as an empty file does.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

long long UtcSeconds(int y, int mo, int d, int h, int mi, int s) {
  namespace chr = std::chrono;
  // sys_days counts in UTC, so the local time zone has no effect: 1970-01-02 01:00:00 gives 86400
  // + 3600 = 90000.
  const chr::sys_days date{chr::year{y} / chr::month{static_cast<unsigned>(mo)} / chr::day{static_cast<unsigned>(d)}};
  return static_cast<long long>(chr::duration_cast<chr::seconds>(date.time_since_epoch()).count()) + h * 3600LL +
         mi * 60LL + s;
}

size_t CountOf(const std::string& haystack, const std::string& needle) {
  size_t n = 0;
  // Matches don't overlap: "aa" in "aaaa" counts 2, at 0 and 2. The needle must not be empty, as
  // its length is the step forward.
  for (size_t pos = haystack.find(needle); pos != std::string::npos;
       pos = haystack.find(needle, pos + needle.size())) {
    ++n;
  }
  return n;
}

std::string CopyProgram(const TempDir& dir) {
  namespace fs = std::filesystem;
  fs::create_directories(dir / "bin");
  const std::string copy = dir / ("bin/" + std::string(kProgramFileName));
  fs::copy_file(ZEDUZUV_BINARY, copy, fs::copy_options::overwrite_existing);
  fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  return copy;
}

RunResult RunZeduzuv(const TempDir& dir, const std::vector<std::string>& args) {
  RunOptions options;
  options.args = args;
  return RunProgramIn(dir, options);
}

#ifdef ZEDUZUV_LOOKUP_BINARY
RunResult RunLookup(const TempDir& dir, std::vector<std::string> args) {
  RunOptions options;
  options.program = ZEDUZUV_LOOKUP_BINARY;
  options.args = std::move(args);
  return RunProgramIn(dir, options);
}
#endif

std::string InstalledTool(const std::string& name) {
  for (const char* dir : {"/usr/bin", "/usr/sbin", "/bin", "/sbin"}) {
    if (std::filesystem::exists(std::filesystem::path(dir) / name)) return std::string(dir) + "/" + name;
  }
  return "";
}

std::string SharedDataPath(const std::string& rel) {
  // A variable set to nothing counts as unset, and the built-in directory is used.
  const char* pszData = std::getenv("ZEDUZUV_SHARED_DATA");
  return (std::filesystem::path(pszData != nullptr && *pszData != '\0' ? pszData : ZEDUZUV_SHARED_DATA_DIR) / rel)
      .string();
}
