#include "apply/compile_step.h"

#include <cstdio>
#include <vector>

#include "util/platform/child_process.h"

namespace {

#ifdef _WIN32
constexpr const char* kCompilerName = "zeduzuv.exe";
#else
constexpr const char* kCompilerName = "zeduzuv";
#endif

constexpr const char* kUpToDate = "Existing nodelist index is up to date";

// A line as the console would show it: the alert character dropped, and of
// a line that progress wrote over with CR only its last part.
std::string Shown(std::string line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  size_t cr = line.rfind('\r');
  if (cr != std::string::npos) line.erase(0, cr + 1);
  std::string out;
  for (char ch : line) {
    if (ch != '\a') out += ch;
  }
  return out;
}

}  // namespace

CompileResult RunCompiler(const std::string& program_dir, const std::string& config_file, Report* report) {
  CompileResult result;
  const std::string program = program_dir + kCompilerName;
  std::vector<std::string> args;
  if (!config_file.empty()) args.push_back("-C" + config_file);
  std::string output, error;
  int exit_code = -1;
  if (!RunChildProcess(program, args, &output, &exit_code, &error)) {
    report->Error(error + "; nothing compiled");
    return result;
  }
  std::string& total = result.total;
  size_t pos = 0;
  while (pos < output.size()) {
    size_t lf = output.find('\n', pos);
    std::string line = Shown(output.substr(pos, lf == std::string::npos ? std::string::npos : lf - pos));
    pos = lf == std::string::npos ? output.size() : lf + 1;
    if (!line.empty() && (line[0] == '!' || line[0] == '*')) {
      std::fflush(stdout);
      std::fprintf(stderr, "zeduzuv: %s\n", line.c_str());
    } else if (!report->Quiet()) {
      std::fprintf(stdout, "%s\n", line.c_str());
    }
    if (line.rfind("Total nodes", 0) == 0) {
      size_t colon = line.find(':');
      if (colon != std::string::npos) total = line.substr(colon + 2);
    }
  }
  std::fflush(stdout);
  if (exit_code != 0) {
    report->Error("the compiler (" + program + ") ended with exit code " + std::to_string(exit_code) +
                  "; the index is not rebuilt");
    return result;
  }
  result.ok = true;
  result.compiled = output.find(kUpToDate) == std::string::npos;
  return result;
}
