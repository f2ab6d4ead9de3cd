// zeduzuv_lookup_bench <zeduzuv> <zeduzuv-lookup> <work-dir> <nodelist> [runs]
//
// Compiles <nodelist> (when absent: a generated list of the same size as
// nodelist.362, 33,699 entries) into <work-dir>/LOOKUP.NDX, then measures
//   - a whole `zeduzuv-lookup -I LOOKUP.NDX 2:5020/52` process against `cat`
//     of a one-line file, [runs] (default 30) each, taking turns: medians and
//     the spread (lowest to highest);
//   - in-process look-ups through the C library: every address of the index
//     in turn, and the sysop names of a sample of entries.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_process.h"
#include "nodelist_generator.h"
#include "zeduzuv/zeduzuv.h"

namespace {

constexpr double kTargetProcessRatio = 1.2;  // one look-up against a cat of a one-line file
constexpr double kTargetAddressPerSecond = 1e6;
constexpr double kTargetNamePerSecond = 2e5;
constexpr uint32_t kFallbackEntries = 33699;
constexpr const char* kQuery = "2:5020/52";

using Clock = std::chrono::steady_clock;

const char* Verdict(bool fPass) { return fPass ? "PASS" : "MISS"; }

}  // namespace

int main(int argc, char** argv) {
  BenchArgs args;
  if (!ReadBenchArgs(argc, argv, "zeduzuv_lookup_bench", "nodelist", 30, &args)) return 2;
  const std::string& compiler = args.compiler;
  const std::string& lookup = args.lookup;
  const int cRuns = args.cRuns;
  char sz[PATH_MAX];
  mkdir(argv[3], 0755);
  if (realpath(argv[3], sz) == nullptr) {
    std::fprintf(stderr, "zeduzuv_lookup_bench: invalid work directory %s\n", argv[3]);
    return 1;
  }
  const std::string dir = sz;

  // The nodelist, or a generated one of its size.
  std::string list;
  if (realpath(argv[4], sz) != nullptr) {
    list = sz;
    std::printf("Nodelist %s\n", list.c_str());
  } else {
    GeneratedNodelist gen;
    std::string error;
    list = dir + "/LOOKUP.LST";
    if (!GenerateNodelist(kFallbackEntries, 1, &gen, &error) || !WriteFile(list, gen.text)) {
      std::fprintf(stderr, "zeduzuv_lookup_bench: can't generate %s: %s\n", list.c_str(), error.c_str());
      return 1;
    }
    std::printf("Nodelist %s not found: using %s, generated, %u entries\n", argv[4], list.c_str(),
                kFallbackEntries);
  }
  if (!WriteFile(dir + "/LOOKUP.CFG", "NODEINDEX LOOKUP.NDX\nNODELIST " + list + "\n") ||
      !WriteFile(dir + "/ONELINE.TXT", "2:5020/52\n")) {
    std::fprintf(stderr, "zeduzuv_lookup_bench: can't write in %s\n", dir.c_str());
    return 1;
  }
  int status = 0;
  if (TimeChild({compiler, "/F", "/CLOOKUP.CFG"}, dir, &status) < 0 || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "zeduzuv_lookup_bench: compiling %s failed\n", list.c_str());
    return 1;
  }

  // Whole processes, interleaved, after one untimed round each; the look-up
  // may find nothing (exit code 1).
  Timing lookupTime, catTime;
  int lookupExit = 0;
  if (!Compare({lookup, "-I", "LOOKUP.NDX", kQuery}, {"cat", "ONELINE.TXT"}, dir, cRuns, &lookupTime, &catTime, 1,
               &lookupExit)) {
    std::fprintf(stderr, "zeduzuv_lookup_bench: zeduzuv-lookup %s failed\n", kQuery);
    return 1;
  }

  // In process, through the C library.
  zdz_index* idx = nullptr;
  // Held for the whole measurement, as a program making a batch of look-ups does.
  if (zdz_open((dir + "/LOOKUP.NDX").c_str(), 0, &idx) != ZDZ_OK || zdz_hold(idx) != ZDZ_OK) {
    std::fprintf(stderr, "zeduzuv_lookup_bench: %s\n", zdz_error(idx));
    return 1;
  }
  zdz_matches* all = nullptr;
  if (zdz_find_address(idx, "*", 0, &all) != ZDZ_OK || zdz_count(all) == 0) {
    std::fprintf(stderr, "zeduzuv_lookup_bench: no entries: %s\n", zdz_error(idx));
    return 1;
  }
  const size_t cEntries = zdz_count(all);
  std::vector<zdz_address> addresses;
  std::vector<std::string> names;
  for (size_t i = 0; i < cEntries; ++i) {
    const zdz_entry* e = zdz_entry_at(all, i);
    addresses.push_back({e->zone, e->net, e->node, e->point});
    zdz_fields f;
    if (i % 7 == 0 && zdz_read_fields(idx, all, i, &f) == ZDZ_OK) names.push_back(f.sysop);
  }
  zdz_free_matches(all);

  size_t cAddressFound = 0, cAddressLookups = 0;
  const auto a0 = Clock::now();
  double addressSeconds = 0;
  while (addressSeconds < 1.0) {
    for (const zdz_address& a : addresses) {
      zdz_matches* m = nullptr;
      if (zdz_find(idx, &a, 0, &m) == ZDZ_OK) cAddressFound += zdz_count(m) > 0;
      zdz_free_matches(m);
    }
    cAddressLookups += addresses.size();
    addressSeconds = std::chrono::duration<double>(Clock::now() - a0).count();
  }
  size_t cNameFound = 0, cNameLookups = 0;
  const auto n0 = Clock::now();
  double nameSeconds = 0;
  while (nameSeconds < 1.0) {
    for (const std::string& name : names) {
      zdz_matches* m = nullptr;
      if (zdz_find_name(idx, name.c_str(), &m) == ZDZ_OK) cNameFound += zdz_count(m) > 0;
      zdz_free_matches(m);
    }
    cNameLookups += names.size();
    nameSeconds = std::chrono::duration<double>(Clock::now() - n0).count();
  }
  zdz_close(idx);
  const double addressRate = cAddressLookups / addressSeconds;
  const double nameRate = cNameLookups / nameSeconds;
  const double processRatio = lookupTime.median / catTime.median;

  std::printf("\nLook-ups on the index of %s (%zu entries)\n\n", list.c_str(), cEntries);
  std::printf("zeduzuv-lookup %s process  %7.2f ms (%.2f-%.2f)   cat of a one-line file %7.2f ms (%.2f-%.2f)   "
              "ratio %.2fx  (median of %d)\n",
              kQuery, lookupTime.median * 1e3, lookupTime.low * 1e3, lookupTime.high * 1e3, catTime.median * 1e3,
              catTime.low * 1e3, catTime.high * 1e3, processRatio, cRuns);
  std::printf("address look-ups in process  %10.0f /s  (%zu found of %zu)\n", addressRate, cAddressFound,
              cAddressLookups);
  std::printf("name look-ups in process     %10.0f /s  (%zu found of %zu)\n", nameRate, cNameFound, cNameLookups);
  std::printf("\nTargets:\n");
  std::printf("  %s  zeduzuv-lookup process within %.1fx of cat (%.2fx)\n", Verdict(processRatio <= kTargetProcessRatio),
              kTargetProcessRatio, processRatio);
  std::printf("  %s  at least 1,000,000 address look-ups/s (%.0f)\n", Verdict(addressRate >= kTargetAddressPerSecond),
              addressRate);
  std::printf("  %s  at least 200,000 name look-ups/s (%.0f)\n", Verdict(nameRate >= kTargetNamePerSecond), nameRate);
  if (lookupExit != 0) std::printf("  (note: %s is not in this list)\n", kQuery);
  return 0;
}
