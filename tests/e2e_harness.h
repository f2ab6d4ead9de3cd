// Runs the built program in a fresh temporary directory with a chosen
// command line, environment and files, and collects what it left behind.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The tests are built for the platform they run on (Windows: under Wine);
// the build says which (ZEDUZUV_ON_WINDOWS), POSIX when it does not.
#ifndef ZEDUZUV_ON_WINDOWS
#define ZEDUZUV_ON_WINDOWS 0
#endif
constexpr bool kOnWindows = ZEDUZUV_ON_WINDOWS != 0;
// Marks a case that only makes sense on one platform: elsewhere it is skipped,
// saying why.
#define ONLY_ON_POSIX(why) \
  if (kOnWindows) GTEST_SKIP() << "POSIX only: " << why
#define ONLY_ON_WINDOWS(why) \
  if (!kOnWindows) GTEST_SKIP() << "Windows only: " << why

// The file name of the built program.
constexpr const char* kProgramFileName = kOnWindows ? "zeduzuv.exe" : "zeduzuv";
// The separator that the program puts into the full paths it shows.
constexpr char kPathSep = kOnWindows ? '\\' : '/';
// dir, the separator and name; "/" inside name becomes the separator.
std::string JoinPath(const std::string& dir, const std::string& name);
// Sets an environment variable of the test process; null removes it.
void SetEnvVar(const char* name, const char* value);
// s with each "/" as kPathSep.
std::string NativeSeparators(std::string s);
// Creates a directory and its parents.
void MakeDirs(const std::string& path);

// A limit on the size of files that this process and its children write
// (POSIX); a write past it fails instead of raising a signal. Windows has no
// such limit: Ok() is false there.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(uint64_t cb);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  bool Ok() const { return ok_; }

 private:
  uint64_t savedCur_ = 0;
  uint64_t savedMax_ = 0;
  void (*oldHandler_)(int) = nullptr;
  bool ok_ = false;
};

struct RunResult {
  int exitCode = -1;
  std::string out;  // standard output (Windows: CR LF read back as LF)
  std::string rawOut;  // standard output byte for byte
  std::string err;  // standard error
};

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  // Absolute path of a name inside the directory.
  std::string operator/(const std::string& name) const { return JoinPath(path_, name); }

  // Writes a file (creating its directories); the content is taken byte for byte.
  void Write(const std::string& name, const std::string& content) const;
  std::string Read(const std::string& name) const;
  // A file that the program wrote as text, its line ends as "\n" (see FromTextMode).
  std::string ReadText(const std::string& name) const;
  bool Exists(const std::string& name) const;
  // Sets a file's modification time (seconds since the epoch).
  void SetMtime(const std::string& name, long long mtime) const;
  // Names of the files directly inside the directory (or a subdirectory), sorted.
  std::vector<std::string> List(const std::string& sub = "") const;

 private:
  std::string path_;
};

struct RunOptions {
  std::vector<std::string> args;               // after the program name
  std::map<std::string, std::string> env;      // added to a minimal environment (replacing its own of a name)
  std::string cwd;                             // default: the temp dir
  std::string program;                         // default: the built zeduzuv
  std::string argv0;                           // first argument; default: the program path
  std::function<void()> beforeExec;            // run in the child just before the program starts
};

// Runs the program with the given options; ZYLCFG is never inherited.
RunResult RunProgramIn(const TempDir& dir, const RunOptions& options);
// Shorthand: arguments only.
RunResult RunZeduzuv(const TempDir& dir, const std::vector<std::string>& args);
#ifdef ZEDUZUV_LOOKUP_BINARY
// The built zeduzuv-lookup with these arguments only (for the tests built
// beside it).
RunResult RunLookup(const TempDir& dir, std::vector<std::string> args);
#endif

// A copy of the program (not a link: the program finds its own directory
// through /proc/self/exe, which resolves links) at dir/bin/zeduzuv.
std::string CopyProgram(const TempDir& dir);

// Reads a whole file by absolute path ("" when absent).
std::string ReadWholeFile(const std::string& path);
// Text that the program wrote in text mode, with its line ends as "\n"
// (Windows writes CR LF for each; elsewhere the text is returned unchanged).
std::string FromTextMode(const std::string& text);
// The path with every symbolic link, "." and ".." resolved ("" when absent):
// what the program's getcwd and /proc/self/exe give (Windows: the full long
// path, as GetFullPathNameA and GetModuleFileNameA give it).
std::string RealPath(const std::string& path);
// A file's modification time in seconds since the epoch (-1 when unknown).
long long MtimeOf(const std::string& path);
// How many files this process has open (POSIX: descriptors; Windows: C
// runtime file descriptors).
size_t OpenFileCount();
// The full path of the running test program, as the system names it.
std::string RunningProgramPath();
// A tool of the build machine, found where Debian installs it (/usr/bin,
// /usr/sbin, /bin, /sbin); "" when absent.
std::string InstalledTool(const std::string& name);
// A path below the shared data folder: ZEDUZUV_SHARED_DATA where that is
// set (the folder where the build's is not), otherwise the build's.
std::string SharedDataPath(const std::string& rel);
// The real path of a temporary directory, as the program's own lookups give it.
inline std::string CanonicalDir(const TempDir& dir) {
  const std::string real = RealPath(dir.Path());
  return real.empty() ? dir.Path() : real;
}
// Seconds since the epoch of a UTC calendar time.
long long UtcSeconds(int y, int mo, int d, int h, int mi, int s);
// Counts the occurrences of needle in haystack.
size_t CountOf(const std::string& haystack, const std::string& needle);
