// zeduzuv_html_bench <zeduzuv> <zeduzuv-lookup> <work-dir> <2025-list> <1996-list> [runs]
//
// The nodelist as a web page (zeduzuv-lookup --export html): for the real
// 2025 list, nodelist.362 of 1996 (33,000 entries) and a generated list of
// 200,000 entries, the page's size, the time of its export, and in headless
// Chromium (skipped when it is not installed) what the page itself measures
// with performance.now() from the start of the navigation: the time until it
// shows the first result of a search given in its link (#q=ADDRESS), and the
// time of a search by a sysop's name (the first text search, which also
// makes the search keys of every entry). Median (spread) of [runs], default 5.
#include <sys/stat.h>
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

constexpr double kTarget2025ReadyMs = 200;
constexpr double k1996SearchMs = 100;
constexpr double k1996MaxBytes = 8.0 * 1024 * 1024;
constexpr uint32_t kBigEntries = 200000;

std::string ChromiumPath() {
  if (const char* psz = std::getenv("ZEDUZUV_CHROMIUM"); psz != nullptr && *psz != '\0') return psz;
  for (const char* path : {"/usr/bin/chromium", "/usr/bin/chromium-browser"}) {
    if (access(path, X_OK) == 0) return path;
  }
  return "";
}

// The number of attribute name="..." in the DOM that Chromium dumps of url;
// negative when there is none.
double PageFigure(const std::string& chromium, const std::string& dir, const std::string& url, const char* name) {
  const std::string command = "'" + chromium +
                              "' --headless --no-sandbox --disable-gpu --disable-quic --no-first-run "
                              "--disable-background-networking --disable-component-update --disable-sync "
                              "--user-data-dir='" + dir + "/chromium-profile' --dump-dom '" + url + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  std::string dom;
  char buffer[65536];
  size_t cb;
  while ((cb = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) dom.append(buffer, cb);
  pclose(pipe);
  const std::string key = std::string(name) + "=\"";
  const size_t at = dom.find(key);
  return at == std::string::npos ? -1 : std::atof(dom.c_str() + at + key.size());
}

// A plain node's address and the last word of its sysop's name, from the list.
void SampleOfList(const std::string& path, std::string* pAddress, std::string* pSurname) {
  FILE* pfile = std::fopen(path.c_str(), "rb");
  if (pfile == nullptr) return;
  unsigned zone = 0, net = 0;
  char line[512];
  int cNodes = 0;
  while (std::fgets(line, sizeof line, pfile) != nullptr) {
    std::string text = line;
    std::vector<std::string> f;
    for (size_t s = 0;;) {
      const size_t comma = text.find(',', s);
      f.push_back(text.substr(s, comma == std::string::npos ? std::string::npos : comma - s));
      if (comma == std::string::npos) break;
      s = comma + 1;
    }
    if (f.size() < 7 || text[0] == ';') continue;
    const unsigned number = static_cast<unsigned>(std::strtoul(f[1].c_str(), nullptr, 10));
    if (f[0] == "Zone") zone = net = number;
    if (f[0] == "Region" || f[0] == "Host") net = number;
    // The hundredth plain node: not the first of the list.
    if (f[0].empty() && ++cNodes == 100) {
      *pAddress = std::to_string(zone) + ":" + std::to_string(net) + "/" + std::to_string(number);
      const size_t blank = f[4].find_last_of("_ ");
      *pSurname = blank == std::string::npos ? f[4] : f[4].substr(blank + 1);
      break;
    }
  }
  std::fclose(pfile);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr,
                 "usage: zeduzuv_html_bench <zeduzuv> <zeduzuv-lookup> <work-dir> <2025-list> <1996-list> [runs]\n");
    return 2;
  }
  char sz[PATH_MAX];
  // The programs run in the work directory: their full paths.
  std::string programs[2];
  for (int i = 0; i < 2; ++i) {
    if (realpath(argv[i + 1], sz) == nullptr) {
      std::fprintf(stderr, "zeduzuv_html_bench: no program %s\n", argv[i + 1]);
      return 2;
    }
    programs[i] = sz;
  }
  const std::string &compiler = programs[0], &lookup = programs[1];
  const int cRuns = argc > 6 ? std::max(1, std::atoi(argv[6])) : 5;
  const std::string work = argv[3];
  if (const size_t slash = work.rfind('/'); slash != std::string::npos && slash > 0) mkdir(work.substr(0, slash).c_str(), 0755);
  mkdir(argv[3], 0755);
  if (realpath(argv[3], sz) == nullptr) {
    std::fprintf(stderr, "zeduzuv_html_bench: invalid work directory %s\n", argv[3]);
    return 1;
  }
  const std::string dir = sz;

  struct List {
    std::string name, path;
    const char* label;
  };
  std::vector<List> lists;
  const std::pair<const char*, const char*> real[] = {{"HTML2025", argv[4]}, {"HTML1996", argv[5]}};
  for (const auto& [name, path] : real) {
    if (realpath(path, sz) == nullptr) {
      std::printf("%s is absent: skipped\n", path);
      continue;
    }
    lists.push_back({name, sz, name == std::string("HTML2025") ? "the 2025 list" : "nodelist.362 (1996)"});
  }
  GeneratedNodelist gen;
  std::string error;
  if (!GenerateNodelist(kBigEntries, 1, &gen, &error) || !WriteFile(dir + "/HTML200K.LST", gen.text)) {
    std::fprintf(stderr, "zeduzuv_html_bench: can't write the 200,000-entry list in %s %s\n", dir.c_str(),
                 error.c_str());
    return 1;
  }
  lists.push_back({"HTML200K", dir + "/HTML200K.LST", "200,000 entries"});

  const std::string chromium = ChromiumPath();
  std::printf("The nodelist as a web page: size, export time, and in Chromium the page's own figures,\n"
              "median (spread) of %d runs%s\n\n",
              cRuns, chromium.empty() ? " (Chromium is not installed: no page figures)" : "");
  bool fAllMet = true;
  for (const List& l : lists) {
    if (!WriteFile(dir + "/" + l.name + ".CFG", "NODEINDEX " + l.name + ".NDX\nNODELIST " + l.path + "\n") ||
        TimeSuccessfulChild({compiler, "/F", "/C" + l.name + ".CFG"}, dir) < 0) {
      std::fprintf(stderr, "zeduzuv_html_bench: compiling %s failed\n", l.path.c_str());
      return 1;
    }
    const std::string page = dir + "/" + l.name + ".html";
    std::vector<double> exportTimes;
    for (int i = 0; i < cRuns; ++i) {
      const double t0 = TimeSuccessfulChild({lookup, "-I", dir + "/" + l.name + ".NDX", "--export", "html"}, dir, page);
      if (t0 < 0) {
        std::fprintf(stderr, "zeduzuv_html_bench: --export html of %s failed\n", l.name.c_str());
        return 1;
      }
      exportTimes.push_back(t0);
    }
    const Timing exp = Summary(exportTimes);
    const long long cb = FileSize(page);
    std::printf("  %-20s page %8.2f MB, --export html %7.1f ms (%.1f-%.1f)\n", l.label, cb / 1048576.0,
                exp.median * 1e3, exp.low * 1e3, exp.high * 1e3);
    if (l.name == "HTML1996") {
      const bool fMet = cb < k1996MaxBytes;
      fAllMet = fAllMet && fMet;
      std::printf("  %s  %-20s page under 8 MB\n", fMet ? "PASS" : "MISS", l.label);
    }
    if (chromium.empty()) continue;
    std::string address = "1:1/1", surname = "Smith";
    SampleOfList(l.path, &address, &surname);
    std::vector<double> ready, search;
    for (int i = 0; i < cRuns; ++i) {
      const double r = PageFigure(chromium, dir, "file://" + page + "#q=" + address, "data-ready-ms");
      const double s = PageFigure(chromium, dir, "file://" + page + "#q=" + surname, "data-search-ms");
      if (r < 0 || s < 0) {
        std::fprintf(stderr, "zeduzuv_html_bench: the page of %s gave no figures in Chromium\n", l.name.c_str());
        return 1;
      }
      ready.push_back(r);
      search.push_back(s);
    }
    const Timing tr = Summary(ready), ts = Summary(search);
    const bool fReady = l.name != "HTML2025" || tr.median <= kTarget2025ReadyMs;
    const bool fSearch = l.name != "HTML1996" || ts.median <= k1996SearchMs;
    fAllMet = fAllMet && fReady && fSearch;
    std::printf("  %s  %-20s loaded, first result of #q=%s shown at %7.1f ms (%.1f-%.1f)%s\n",
                fReady ? "PASS" : "MISS", l.label, address.c_str(), tr.median, tr.low, tr.high,
                l.name == "HTML2025" ? ", target 200 ms" : "");
    std::printf("  %s  %-20s search for \"%s\" answered in %7.1f ms (%.1f-%.1f)%s\n", fSearch ? "PASS" : "MISS",
                l.label, surname.c_str(), ts.median, ts.low, ts.high, l.name == "HTML1996" ? ", target 100 ms" : "");
  }
  std::printf("\n%s\n", fAllMet ? "Every target met." : "Some target missed (MISS above).");
  return 0;
}
