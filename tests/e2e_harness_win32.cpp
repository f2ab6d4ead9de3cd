/*
 * Starts a program through CreateProcessA, captures its two output streams through pipes, and
 * manages temporary directories with Win32 calls. RunProgramIn builds the environment block and a
 * quoted command line, reads both pipes to their end, then waits for the exit code. Captured text
 * passes through FromTextMode, so that tests can compare it with plain "\n" line ends, while the
 * untouched bytes of standard output stay in rawOut. Paths are made native by JoinPath and brought
 * to their full long form by RealPath, which TempDir applies to its own path as well.
 */
#include "e2e_harness.h"

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace {

bool IsSep(char ch) { return ch == '/' || ch == '\\'; }

void RemoveTree(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  // A read-only attribute would make DeleteFileA fail, so the attributes are cleared first.
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    DeleteFileA(path.c_str());
    return;
  }
  WIN32_FIND_DATAA fd;
  const HANDLE h = FindFirstFileA((path + "\\*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      if (std::strcmp(fd.cFileName, ".") == 0 || std::strcmp(fd.cFileName, "..") == 0) continue;
      RemoveTree(path + "\\" + fd.cFileName);
    } while (FindNextFileA(h, &fd));
    // The search handle must be closed before the directory is removed, since an open handle keeps
    // it in place.
    FindClose(h);
  }
  RemoveDirectoryA(path.c_str());
}

// One argument as the C runtime's command-line parser reads it back.
std::string QuoteArgument(const std::string& arg) {
  // An empty argument needs quotes too, or it would vanish from the command line. Backslashes
  // alone need none: the parser takes them literally unless a double quote follows.
  if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) return arg;
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (char ch : arg) {
    if (ch == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled and one more escapes the quote itself: a\"b is
    // written as "a\\\"b". Before another character they are copied unchanged.
    if (ch == '"') quoted.append(backslashes * 2 + 1, '\\');
    else quoted.append(backslashes, '\\');
    backslashes = 0;
    quoted += ch;
  }
  quoted.append(backslashes * 2, '\\');
  quoted += '"';
  return quoted;
}

std::string EnvValue(const char* name) {
  char buf[32768];
  const DWORD n = GetEnvironmentVariableA(name, buf, sizeof buf);
  // Gives "" for a variable that is unset, empty or too long; when the buffer is too small, the
  // call returns the size it needs, which is not below sizeof buf.
  return n > 0 && n < sizeof buf ? std::string(buf, n) : std::string();
}

// Reads until ReadFile fails, which it does once the last write handle of the pipe is closed and
// the data is used up.
void Drain(HANDLE h, std::string* sink) {
  char buf[65536];
  DWORD n = 0;
  while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n > 0) sink->append(buf, n);
}

}  // namespace

// ok_ keeps its initial false, which tells a test that no limit is in force.
FileSizeLimit::FileSizeLimit(uint64_t) {}
FileSizeLimit::~FileSizeLimit() = default;

// _putenv_s removes a variable when given an empty string, while SetEnvironmentVariableA expects
// null for that, hence the different arguments.
void SetEnvVar(const char* name, const char* value) {
  // The C runtime's copy (TZ is read from it) and the process's own.
  _putenv_s(name, value != nullptr ? value : "");
  SetEnvironmentVariableA(name, value);
}

std::string FromTextMode(const std::string& text) {
  std::string plain;
  plain.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Drops a CR only directly before an LF: "a\r\n" becomes "a\n", "\r\r\n" becomes "\r\n", and a
    // lone CR stays.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    plain += text[i];
  }
  return plain;
}

std::string JoinPath(const std::string& dir, const std::string& name) {
  std::string native = name;
  std::replace(native.begin(), native.end(), '/', '\\');
  return dir + "\\" + native;
}

void MakeDirs(const std::string& path) {
  // Starts behind a drive prefix such as "C:\", which is not a directory to create. Failures are
  // ignored, as most often the directory exists already.
  for (size_t i = 3; i < path.size(); ++i) {
    if (IsSep(path[i])) CreateDirectoryA(path.substr(0, i).c_str(), nullptr);
  }
  CreateDirectoryA(path.c_str(), nullptr);
}

TempDir::TempDir() {
  char szBase[MAX_PATH + 1];
  const DWORD n = GetTempPathA(sizeof szBase, szBase);
  // A result above MAX_PATH is the size the call would have needed, not a length that was written.
  if (n == 0 || n > MAX_PATH) throw std::runtime_error("GetTempPathA failed");
  std::string base(szBase, n);
  if (!base.empty() && IsSep(base.back())) base.pop_back();
  // Shared by the whole process and atomic, so two TempDir objects do not get the same number even
  // when made on different threads.
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::string candidate = base + "\\zeduzuv-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                                  std::to_string(counter++) + "-" + std::to_string(GetTickCount() % 100000);
    if (CreateDirectoryA(candidate.c_str(), nullptr)) {
      // The temporary path may contain short 8.3 names. The long form is stored so that it matches
      // paths that went through RealPath.
      path_ = RealPath(candidate);
      if (path_.empty()) path_ = candidate;
      return;
    }
    // Only a name clash is worth another try, with the next counter value; other errors would come
    // back each time.
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  throw std::runtime_error("cannot create a temporary directory");
}

TempDir::~TempDir() { RemoveTree(path_); }

bool TempDir::Exists(const std::string& name) const {
  return GetFileAttributesA((*this / name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void TempDir::SetMtime(const std::string& name, long long mtime) const {
  // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileA open a directory, so directories can be
  // given a time as well.
  const HANDLE h = CreateFileA((*this / name).c_str(), FILE_WRITE_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  // 100-nanosecond steps since 1601-01-01.
  const unsigned long long ticks = (static_cast<unsigned long long>(mtime) + 11644473600ULL) * 10000000ULL;
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
  ft.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  // The null leaves the creation time alone; access and write time are both set.
  SetFileTime(h, nullptr, &ft, &ft);
  CloseHandle(h);
}

std::vector<std::string> TempDir::List(const std::string& sub) const {
  std::vector<std::string> names;
  WIN32_FIND_DATAA fd;
  const HANDLE h = FindFirstFileA(((sub.empty() ? path_ : *this / sub) + "\\*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      if (std::strcmp(fd.cFileName, ".") == 0 || std::strcmp(fd.cFileName, "..") == 0) continue;
      names.push_back(fd.cFileName);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string RealPath(const std::string& path) {
  // GetFullPathNameA works on the text alone and accepts names that do not exist, so existence is
  // checked first.
  if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) return std::string();
  char szFull[32768];
  DWORD n = GetFullPathNameA(path.c_str(), sizeof szFull, szFull, nullptr);
  if (n == 0 || n >= sizeof szFull) return std::string();
  char szLong[32768];
  n = GetLongPathNameA(szFull, szLong, sizeof szLong);
  // When the long form cannot be had, the full path is still a usable answer.
  if (n == 0 || n >= sizeof szLong) return std::string(szFull);
  return std::string(szLong, n);
}

long long MtimeOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  const unsigned long long ticks =
      (static_cast<unsigned long long>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
  // The reverse of SetMtime: 116444736010000000 ticks are 11644473601 seconds, which gives 1.
  // Fractions of a second are cut off.
  return static_cast<long long>(ticks / 10000000ULL) - 11644473600LL;
}

size_t OpenFileCount() {
  size_t n = 0;
  for (int fd = 0; fd < 2048; ++fd) {
    // Probes descriptor numbers 0 to 2047; -1 marks one that is not open.
    if (_get_osfhandle(fd) != -1) ++n;
  }
  return n;
}

std::string RunningProgramPath() {
  char sz[MAX_PATH + 1];
  const DWORD n = GetModuleFileNameA(nullptr, sz, sizeof sz);
  // A path that does not fit is cut and the buffer size returned, so n equal to sizeof sz counts
  // as failure.
  return n > 0 && n < sizeof sz ? RealPath(std::string(sz, n)) : std::string();
}

// Follows the POSIX function with CreateProcessA in place of fork and execve. There is no moment
// at which the child could run test code, so options.beforeExec is not called here.
RunResult RunProgramIn(const TempDir& dir, const RunOptions& options) {
  const std::string program = options.program.empty() ? ZEDUZUV_BINARY : options.program;
  const std::string cwd = options.cwd.empty() ? dir.Path() : options.cwd;

  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE outRead, outWrite, errRead, errWrite;
  if (!CreatePipe(&outRead, &outWrite, &inherit, 0)) throw std::runtime_error("CreatePipe failed");
  if (!CreatePipe(&errRead, &errWrite, &inherit, 0)) throw std::runtime_error("CreatePipe failed");
  // Both ends were created inheritable; the read ends are taken back, so that the child receives
  // just the write ends.
  SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
  // Standard input is the null device, so a program that reads it sees the end at once instead of
  // waiting for a console.
  const HANDLE nul = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                 OPEN_EXISTING, 0, nullptr);

  // A minimal environment, as on POSIX: ZYLCFG is never inherited.
  std::vector<std::string> envStrings = {"TZ=UTC"};
  for (const char* name : {"SystemRoot", "windir", "PATH", "TEMP", "TMP", "SystemDrive"}) {
    const std::string value = EnvValue(name);
    if (!value.empty()) envStrings.push_back(std::string(name) + "=" + value);
  }
  // A variable the test gives replaces the default of the same name (names
  // compare without case here): the program would read only one of them.
  for (const auto& [k, v] : options.env) {
    const std::string prefix = k + "=";
    auto same = std::find_if(envStrings.begin(), envStrings.end(), [&prefix](const std::string& e) {
      return e.size() >= prefix.size() && _strnicmp(e.c_str(), prefix.c_str(), prefix.size()) == 0;
    });
    if (same != envStrings.end()) {
      *same = prefix + v;
    } else {
      envStrings.push_back(prefix + v);
    }
  }
  std::string envBlock;
  for (const std::string& e : envStrings) {
    envBlock += e;
    envBlock += '\0';
  }
  // Each entry ends with a null character and one more ends the block: "A=1", null, "B=2", null,
  // null.
  envBlock += '\0';

  std::string commandLine = QuoteArgument(options.argv0.empty() ? program : options.argv0);
  for (const std::string& arg : options.args) commandLine += " " + QuoteArgument(arg);
  // CreateProcessA takes a pointer to a writable command line, so the string is copied into a
  // vector.
  std::vector<char> cmd(commandLine.begin(), commandLine.end());
  cmd.push_back('\0');

  STARTUPINFOA si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = nul;
  si.hStdOutput = outWrite;
  si.hStdError = errWrite;
  PROCESS_INFORMATION pi{};
  // Under Wine on a loaded machine a start can fail once for want of
  // resources; a second try tells that apart from a program that cannot start.
  BOOL started = FALSE;
  for (int attempt = 0; attempt < 2 && !started; ++attempt) {
    if (attempt > 0) Sleep(200);
    // The program path is passed apart from the command line, so argv0 can differ from the file
    // that is started. TRUE lets the child inherit the handles named in si.
    started = CreateProcessA(program.c_str(), cmd.data(), nullptr, nullptr, TRUE, 0, envBlock.data(), cwd.c_str(),
                             &si, &pi);
  }
  // The child has its own copies by now. Were these kept open, Drain would never see the end of
  // the pipes.
  CloseHandle(outWrite);
  CloseHandle(errWrite);
  if (nul != INVALID_HANDLE_VALUE) CloseHandle(nul);
  RunResult result;
  if (!started) {
    CloseHandle(outRead);
    CloseHandle(errRead);
    // The same code that the POSIX child returns when its program cannot be started.
    result.exitCode = 127;
    result.err = "CreateProcessA failed for " + program + " (error " + std::to_string(GetLastError()) + ")";
    return result;
  }
  // The two pipes are read at the same time, because a child blocked on a full error pipe would
  // never finish its output. The thread alone touches result.err until join.
  std::thread errReader(Drain, errRead, &result.err);
  Drain(outRead, &result.out);
  errReader.join();
  CloseHandle(outRead);
  CloseHandle(errRead);
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  result.exitCode = static_cast<int>(code);
  // The console is in text mode: every line feed was written as CR LF.
  result.rawOut = result.out;
  result.out = FromTextMode(result.out);
  result.err = FromTextMode(result.err);
  return result;
}
