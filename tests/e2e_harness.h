// Runs the built program in a fresh temporary directory with a chosen
// command line, environment and files, and collects what it left behind.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

struct RunResult {
  int exitCode = -1;
  std::string out;  // standard output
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
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  // Writes a file (creating its directories); the content is taken byte for byte.
  void Write(const std::string& name, const std::string& content) const;
  std::string Read(const std::string& name) const;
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
  std::map<std::string, std::string> env;      // added to a minimal environment
  std::string cwd;                             // default: the temp dir
  std::string program;                         // default: the built zeduzuv
  std::string argv0;                           // first argument; default: the program path
  std::function<void()> beforeExec;            // run in the child just before the program starts
};

// Runs the program with the given options; ZYLCFG is never inherited.
RunResult RunProgramIn(const TempDir& dir, const RunOptions& options);
// Shorthand: arguments only.
RunResult RunZeduzuv(const TempDir& dir, const std::vector<std::string>& args);

// A copy of the program (not a link: the program finds its own directory
// through /proc/self/exe, which resolves links) at dir/bin/zeduzuv.
std::string CopyProgram(const TempDir& dir);

// Reads a whole file by absolute path ("" when absent).
std::string ReadWholeFile(const std::string& path);
// The path with every symbolic link, "." and ".." resolved ("" when absent):
// what the program's getcwd and /proc/self/exe give.
std::string RealPath(const std::string& path);
// The real path of a temporary directory, as the program's own lookups give it.
inline std::string CanonicalDir(const TempDir& dir) {
  const std::string real = RealPath(dir.Path());
  return real.empty() ? dir.Path() : real;
}
// Seconds since the epoch of a UTC calendar time.
long long UtcSeconds(int y, int mo, int d, int h, int mi, int s);
// Counts the occurrences of needle in haystack.
size_t CountOf(const std::string& haystack, const std::string& needle);
