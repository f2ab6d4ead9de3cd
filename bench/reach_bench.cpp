// zeduzuv_reach_bench <zeduzuv> <zeduzuv-lookup> <work-dir> <2025-list> [runs]
//
// How fast zeduzuv-lookup tells how to reach nodes, as whole processes
// against cat in the same run (interleaved, after one untimed round each,
// median and spread of [runs], default 21):
//   - --export binkd of the real 2025 list <2025-list> (skipped when absent)
//     and of a generated list of 200,000 entries, against cat of the list;
//   - --connect of one address of the 200,000-entry index, against cat of a
//     one-line file.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_process.h"
#include "nodelist_generator.h"

namespace {

constexpr double kTargetExportRatio = 2.0;
constexpr double kTargetConnectRatio = 1.5;
constexpr uint32_t kBigEntries = 200000;

void Report(const char* what, const Timing& program, const char* reference, const Timing& ref, double target) {
  const double ratio = program.median / ref.median;
  std::printf("  %s  %-44s %7.2f ms (%.2f-%.2f)  %-26s %7.2f ms (%.2f-%.2f)  %.2fx, target %.1fx\n",
              ratio <= target ? "PASS" : "MISS", what, program.median * 1e3, program.low * 1e3, program.high * 1e3,
              reference, ref.median * 1e3, ref.low * 1e3, ref.high * 1e3, ratio, target);
}

// The address of the first plain node of the list with binkp and an INA host.
std::string ReachableAddress(const std::string& text) {
  unsigned zone = 0, net = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    const size_t comma = line.find(',');
    if (comma == std::string::npos) continue;
    const std::string keyword = line.substr(0, comma);
    const unsigned number = static_cast<unsigned>(std::strtoul(line.c_str() + comma + 1, nullptr, 10));
    if (keyword == "Zone") zone = net = number;
    if (keyword == "Region" || keyword == "Host") net = number;
    if (keyword.empty() && line.find(",IBN") != std::string::npos && line.find(",INA:") != std::string::npos) {
      return std::to_string(zone) + ":" + std::to_string(net) + "/" + std::to_string(number);
    }
  }
  return "1:1/1";
}

}  // namespace

int main(int argc, char** argv) {
  BenchArgs args;
  if (!ReadBenchArgs(argc, argv, "zeduzuv_reach_bench", "2025-list", 21, &args)) return 2;
  const std::string& compiler = args.compiler;
  const std::string& lookup = args.lookup;
  const int cRuns = args.cRuns;
  char sz[PATH_MAX];
  // The work directory and its parent, as make bench names build/bench-data/reach.
  const std::string work = argv[3];
  if (const size_t slash = work.rfind('/'); slash != std::string::npos && slash > 0) mkdir(work.substr(0, slash).c_str(), 0755);
  mkdir(argv[3], 0755);
  if (realpath(argv[3], sz) == nullptr) {
    std::fprintf(stderr, "zeduzuv_reach_bench: invalid work directory %s\n", argv[3]);
    return 1;
  }
  const std::string dir = sz;

  GeneratedNodelist gen;
  std::string error;
  if (!GenerateNodelist(kBigEntries, 1, &gen, &error) || !WriteFile(dir + "/REACH200K.LST", gen.text) ||
      !WriteFile(dir + "/REACH200K.CFG", "NODEINDEX REACH200K.NDX\nNODELIST REACH200K.LST\n") ||
      !WriteFile(dir + "/ONELINE.TXT", "2:5020/52\n")) {
    std::fprintf(stderr, "zeduzuv_reach_bench: can't write the 200,000-entry list in %s %s\n", dir.c_str(),
                 error.c_str());
    return 1;
  }
  struct List {
    std::string name, path;
  };
  std::vector<List> lists;
  if (realpath(argv[4], sz) != nullptr) {
    lists.push_back({"REACH2025", sz});
    if (!WriteFile(dir + "/REACH2025.CFG", "NODEINDEX REACH2025.NDX\nNODELIST " + std::string(sz) + "\n")) return 1;
  } else {
    std::printf("The 2025 list %s is absent: skipped\n", argv[4]);
  }
  lists.push_back({"REACH200K", dir + "/REACH200K.LST"});
  for (const List& l : lists) {
    if (TimeSuccessfulChild({compiler, "/F", "/C" + l.name + ".CFG"}, dir) < 0) {
      std::fprintf(stderr, "zeduzuv_reach_bench: compiling %s failed\n", l.path.c_str());
      return 1;
    }
  }

  std::printf("How to reach nodes: zeduzuv-lookup against cat, median (spread) of %d runs\n\n", cRuns);
  for (const List& l : lists) {
    Timing program, ref;
    if (!Compare({lookup, "-I", l.name + ".NDX", "--export", "binkd"}, {"cat", l.path}, dir, cRuns, &program, &ref)) {
      std::fprintf(stderr, "zeduzuv_reach_bench: --export binkd of %s failed\n", l.name.c_str());
      return 1;
    }
    Report(("--export binkd, " + l.name).c_str(), program, "cat of the list", ref, kTargetExportRatio);
  }
  const std::string address = ReachableAddress(gen.text);
  Timing program, ref;
  if (!Compare({lookup, "-I", "REACH200K.NDX", "--connect", address}, {"cat", "ONELINE.TXT"}, dir, cRuns, &program,
               &ref)) {
    std::fprintf(stderr, "zeduzuv_reach_bench: --connect %s failed\n", address.c_str());
    return 1;
  }
  Report(("--connect " + address + ", REACH200K").c_str(), program, "cat of a one-line file", ref,
         kTargetConnectRatio);
  return 0;
}
