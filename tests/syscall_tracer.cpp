#include "syscall_tracer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#if defined(__linux__) && defined(__x86_64__)

bool TracingSupported() { return true; }

std::string SyscallStop::TextAt(long addr) const {
  std::string text;
  for (size_t i = 0; i < 4096; i += sizeof(long)) {
    errno = 0;
    const long word = ptrace(PTRACE_PEEKDATA, pid, reinterpret_cast<void*>(addr + i), nullptr);
    if (errno != 0) break;
    char bytes[sizeof(long)];
    std::memcpy(bytes, &word, sizeof word);
    for (char ch : bytes) {
      if (ch == '\0') return text;
      text += ch;
    }
  }
  return text;
}

void SyscallStop::FailWith(int err) const {
  user_regs_struct regs {};
  ptrace(PTRACE_GETREGS, pid, nullptr, &regs);
  regs.rax = static_cast<unsigned long long>(-static_cast<long long>(err));
  ptrace(PTRACE_SETREGS, pid, nullptr, &regs);
}

bool RunProgramTraced(const char* pszProgram, const TempDir& dir, const std::vector<std::string>& args,
                      const std::function<bool(const SyscallStop&)>& onStop, RunResult* pResult) {
  const std::string outPath = dir / "traced-run.out";
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int null = open("/dev/null", O_RDWR);
    dup2(out, 1);
    dup2(null, 2);
    if (chdir(dir.Path().c_str()) != 0) _exit(127);
    // The leak check at exit would need to trace the process itself.
    std::vector<std::string> envStrings = {"PATH=/usr/bin:/bin", "TZ=UTC", "ASAN_OPTIONS=detect_leaks=0"};
    std::vector<char*> envp;
    for (auto& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStrings = {pszProgram};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : argStrings) argv.push_back(s.data());
    argv.push_back(nullptr);
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    execve(pszProgram, argv.data(), envp.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);  // stopped at the exec
  ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  bool fEntry = true;
  int signal = 0;
  long args3[3] = {};
  long nr = -1;
  for (;;) {
    ptrace(PTRACE_SYSCALL, pid, nullptr, signal);
    signal = 0;
    if (waitpid(pid, &status, 0) != pid || WIFEXITED(status) || WIFSIGNALED(status)) break;
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      signal = WSTOPSIG(status) == SIGTRAP ? 0 : WSTOPSIG(status);
      continue;
    }
    user_regs_struct regs {};
    ptrace(PTRACE_GETREGS, pid, nullptr, &regs);
    if (fEntry) {
      nr = static_cast<long>(regs.orig_rax);
      args3[0] = static_cast<long>(regs.rdi);
      args3[1] = static_cast<long>(regs.rsi);
      args3[2] = static_cast<long>(regs.rdx);
    }
    const SyscallStop stop{pid, fEntry, nr, {args3[0], args3[1], args3[2]}, static_cast<long>(regs.rax)};
    if (!onStop(stop)) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      pResult->out = ReadWholeFile(outPath);
      pResult->exitCode = -1;
      return false;
    }
    fEntry = !fEntry;
  }
  pResult->out = ReadWholeFile(outPath);
  pResult->exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return true;
}

#else

bool TracingSupported() { return false; }
bool RunProgramTraced(const char*, const TempDir&, const std::vector<std::string>&,
                      const std::function<bool(const SyscallStop&)>&, RunResult* pResult) {
  pResult->exitCode = -1;
  return true;
}
std::string SyscallStop::TextAt(long) const { return std::string(); }
void SyscallStop::FailWith(int) const {}

#endif

bool RunTraced(const TempDir& dir, const std::vector<std::string>& args,
               const std::function<bool(const SyscallStop&)>& onStop, RunResult* pResult) {
  return RunProgramTraced(ZEDUZUV_BINARY, dir, args, onStop, pResult);
}
