// What the look-up, reaching-nodes, web page and apply benchmarks share: their
// common arguments, a program timed as a whole process (alone or against a
// reference, interleaved), the median and spread of its runs, a file
// written whole and a file's size.
#pragma once

#include <string>
#include <vector>

struct BenchArgs {
  std::string compiler;  // zeduzuv, as a full path
  std::string lookup;    // zeduzuv-lookup, as a full path
  int cRuns = 0;
};

// Reads "<zeduzuv> <zeduzuv-lookup> <work-dir> <list> [runs]"; on an error
// says so on stderr, prefixed with pszName, and returns false (exit code 2).
bool ReadBenchArgs(int argc, char** argv, const char* pszName, const char* pszListName, int cDefaultRuns,
                   BenchArgs* pArgs);

// Runs args in dir with standard output and error on /dev/null, or standard
// output into the file outPath (taken from this process's folder, not dir)
// when one is given: wall time in seconds from fork to wait, its wait status
// in *pStatus; negative when it could not be waited for.
double TimeChild(const std::vector<std::string>& args, const std::string& dir, int* pStatus,
                 const std::string& outPath = "");

// The same, negative unless the program ended with exit code 0.
double TimeSuccessfulChild(const std::vector<std::string>& args, const std::string& dir,
                           const std::string& outPath = "");

// The median (the upper one of an even count), the lowest and the highest
// of a set of run times; at least one.
struct Timing {
  double median = 0, low = 0, high = 0;
};
Timing Summary(std::vector<double> t);

// The program against the reference as whole processes in dir, interleaved,
// cRuns each after one untimed round: their Summary, and the program's exit
// code in *pProgramExit when asked for. False when a run failed: the
// reference must end with exit code 0, the program with one of 0 to
// highestExit.
bool Compare(const std::vector<std::string>& program, const std::vector<std::string>& reference,
             const std::string& dir, int cRuns, Timing* pProgram, Timing* pReference, int highestExit = 0,
             int* pProgramExit = nullptr);

bool WriteFile(const std::string& path, const std::string& text);

// The size of a file in bytes; negative when it cannot be read.
long long FileSize(const std::string& path);
