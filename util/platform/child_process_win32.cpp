#include "util/platform/child_process.h"

#include <windows.h>

namespace {

// One argument as the C runtime of the child splits its command line.
std::string Quoted(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
  std::string out(1, '"');
  size_t backslashes = 0;
  for (char ch : arg) {
    if (ch == '\\') {
      ++backslashes;
      continue;
    }
    if (ch == '"') out.append(backslashes * 2 + 1, '\\');
    else out.append(backslashes, '\\');
    backslashes = 0;
    out += ch;
  }
  out.append(backslashes * 2, '\\');
  out.push_back('"');
  return out;
}

}  // namespace

bool RunChildProcess(const std::string& program, const std::vector<std::string>& args, std::string* pOutput,
                     int* pExitCode, std::string* pError) {
  pOutput->clear();
  SECURITY_ATTRIBUTES sa{};
  sa.nLength = sizeof sa;
  sa.bInheritHandle = TRUE;
  HANDLE hRead = nullptr, hWrite = nullptr;
  if (!CreatePipe(&hRead, &hWrite, &sa, 0)) {
    *pError = "can't make a pipe";
    return false;
  }
  SetHandleInformation(hRead, HANDLE_FLAG_INHERIT, 0);
  HANDLE hNul = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, OPEN_EXISTING, 0, nullptr);
  STARTUPINFOA si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = hNul;
  si.hStdOutput = hWrite;
  si.hStdError = hWrite;
  std::string commandLine = Quoted(program);
  for (const std::string& arg : args) {
    commandLine.push_back(' ');
    commandLine.append(Quoted(arg));
  }
  PROCESS_INFORMATION pi{};
  const BOOL fStarted = CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                       nullptr, &si, &pi);
  CloseHandle(hWrite);
  if (hNul != INVALID_HANDLE_VALUE) CloseHandle(hNul);
  if (!fStarted) {
    CloseHandle(hRead);
    const DWORD err = GetLastError();
    pError->assign("can't start ").append(program).append(" (error ").append(std::to_string(err)).append(")");
    return false;
  }
  char buffer[16 * 1024];
  DWORD got = 0;
  while (ReadFile(hRead, buffer, sizeof buffer, &got, nullptr) && got > 0) pOutput->append(buffer, got);
  CloseHandle(hRead);
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  *pExitCode = static_cast<int>(code);
  return true;
}
