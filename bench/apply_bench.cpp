// zeduzuv_apply_bench <zeduzuv-apply> <old-list> <nodediff> <work-dir> [runs]
//
// Copies the old list and the nodediff into <work-dir> and times
// `zeduzuv-apply -q nodelist` there (the new list is removed before each
// run, so every run applies the diff, checks the CRC and writes the list
// safely) against `cat` of the old list into a file in the same folder,
// [runs] (default 9, as for the compile) each, after one untimed round:
// best, median and spread. Target: the best within 3x cat.
// Then the peak memory of a run over an inbound of 24 zips, each holding a
// 16 MiB list of the series, against one and two such zips: it must not
// grow with the number of archives.
// When the list or the diff is absent the benchmark says so and ends with 0.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_process.h"

#ifdef ZEDUZUV_APPLY_BENCH_ARCHIVES
#include <archive.h>
#include <archive_entry.h>

#include "apply/crc16.h"
#endif

namespace {

constexpr double kTargetRatio = 3.0;

bool CopyFile(const std::string& from, const std::string& to) {
  FILE* in = std::fopen(from.c_str(), "rb");
  if (in == nullptr) return false;
  FILE* out = std::fopen(to.c_str(), "wb");
  if (out == nullptr) {
    std::fclose(in);
    return false;
  }
  char buffer[1 << 16];
  size_t got;
  bool ok = true;
  while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) ok = ok && std::fwrite(buffer, 1, got, out) == got;
  ok = !std::ferror(in) && ok;
  std::fclose(in);
  return std::fclose(out) == 0 && ok;
}

// Seconds to write data to a new file at path and sync it to the disk, as
// the program must before it puts a new list in place; negative on failure.
double WriteAndSync(const std::string& path, const std::string& data) {
  auto start = std::chrono::steady_clock::now();
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return -1;
  bool ok = write(fd, data.data(), data.size()) == static_cast<ssize_t>(data.size()) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  unlink(path.c_str());
  if (!ok) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

#ifdef ZEDUZUV_APPLY_BENCH_ARCHIVES
// A zip (deflated) holding one file.
std::string ZipOf(const std::string& name, const std::string& content) {
  std::string out;
  struct archive* zip = archive_write_new();
  archive_write_set_format_zip(zip);
  archive_write_open(
      zip, &out, nullptr,
      [](struct archive*, void* client, const void* data, size_t size) -> la_ssize_t {
        static_cast<std::string*>(client)->append(static_cast<const char*>(data), size);
        return static_cast<la_ssize_t>(size);
      },
      nullptr);
  struct archive_entry* entry = archive_entry_new();
  archive_entry_set_pathname(entry, name.c_str());
  archive_entry_set_size(entry, static_cast<la_int64_t>(content.size()));
  archive_entry_set_filetype(entry, AE_IFREG);
  archive_entry_set_perm(entry, 0644);
  archive_write_header(zip, entry);
  archive_write_data(zip, content.data(), content.size());
  archive_entry_free(entry);
  archive_write_close(zip);
  archive_write_free(zip);
  return out;
}

// A list of the series dated the day given, of about cb bytes: the real
// list's lines repeated, with its own first line and CRC.
std::string ListOf(const std::string& real, size_t cb, const char* date, int day_number) {
  const size_t lf = real.find('\n');
  std::string body_part = real.substr(lf + 1);
  const size_t ctrlZ = body_part.find('\x1a');
  if (ctrlZ != std::string::npos) body_part.erase(ctrlZ);
  std::string body;
  while (body.size() < cb) body += body_part;
  char header[160];
  std::snprintf(header, sizeof header, ";A FidoNet Nodelist for %s -- Day number %03d : %05u", date, day_number,
                static_cast<unsigned>(Crc16(body)));
  return std::string(header) + "\r\n" + body + "\x1a";
}

// Peak memory of `zeduzuv-apply -q nodelist in` over an inbound of count
// zips, each holding a 16 MiB list of the series older than the current
// one (read, found not newer, not taken); 0 when the run failed.
long PeakOfInbound(const std::string& program, const std::string& dir, const std::string& zip, int count) {
  const std::string in = dir + "/in";
  mkdir(in.c_str(), 0755);
  for (int i = 0; i < 30; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/nodelist.z%02d", i);
    unlink((in + name).c_str());
    if (i < count && !WriteFile(in + name, zip)) return 0;
  }
  // Exit code 3: nothing new.
  std::vector<char*> argv;
  std::vector<std::string> args = {program, "-q", "nodelist", "in"};
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid < 0) return 0;
  if (pid == 0) {
    int fd = open("/dev/null", O_WRONLY);
    if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0 || chdir(dir.c_str()) != 0) _exit(126);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  pid_t waited;
  do {
    waited = wait4(pid, &status, 0, &usage);
  } while (waited < 0 && errno == EINTR);
  if (waited != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 3) {
    std::fprintf(stderr, "zeduzuv_apply_bench: %s -q nodelist in (in %s) ended with status %d\n", program.c_str(),
                 dir.c_str(), status);
    return 0;
  }
  return usage.ru_maxrss;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5 || argc > 6) {
    std::fprintf(stderr, "usage: zeduzuv_apply_bench <zeduzuv-apply> <old-list> <nodediff> <work-dir> [runs]\n");
    return 2;
  }
  int runs = argc == 6 ? std::atoi(argv[5]) : 9;
  if (runs < 1 || runs > 100) {
    std::fprintf(stderr, "zeduzuv_apply_bench: runs must be 1 to 100\n");
    return 2;
  }
  char path[PATH_MAX];
  if (realpath(argv[1], path) == nullptr || access(path, X_OK) != 0) {
    std::fprintf(stderr, "zeduzuv_apply_bench: not an executable program: %s\n", argv[1]);
    return 2;
  }
  const std::string program = path;
  const std::string list = argv[2], diff = argv[3];
  if (FileSize(list) < 0 || FileSize(diff) < 0) {
    std::printf("Apply benchmark skipped: %s or %s is not there (the real data lives beside the repository)\n",
                list.c_str(), diff.c_str());
    return 0;
  }
  const std::string dir = argv[4];
  for (size_t pos = 1; pos <= dir.size(); ++pos) {
    if (pos == dir.size() || dir[pos] == '/') {
      std::string part = dir.substr(0, pos);
      if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "zeduzuv_apply_bench: can't create %s: %s\n", part.c_str(), std::strerror(errno));
        return 1;
      }
    }
  }
  // The work folder holds the old list as nodelist.362 and the diff; any
  // other list of an earlier run goes first.
  const std::string old_name = "nodelist.362", diff_name = "nodediff.003", new_name = "nodelist.003";
  unlink((dir + "/" + new_name).c_str());
  if (!CopyFile(list, dir + "/" + old_name) || !CopyFile(diff, dir + "/" + diff_name)) {
    std::fprintf(stderr, "zeduzuv_apply_bench: can't copy the list and the diff into %s\n", dir.c_str());
    return 1;
  }
  const std::string cat_out = dir + "/cat.out";
  double best_apply = 1e30, best_cat = 1e30;
  std::vector<double> applies, cats;
  long long new_size = 0;
  // Every timed run starts with nothing of an earlier run left to write:
  // the system writes cat's output (and a removed list's blocks) in the
  // background after it ends, and a sync that had to wait for that would
  // charge another run's writes to the next one.
  for (int i = 0; i <= runs; ++i) {
    unlink((dir + "/" + new_name).c_str());
    sync();
    double apply = TimeSuccessfulChild({program, "-q", "nodelist"}, dir);
    new_size = FileSize(dir + "/" + new_name);
    if (apply < 0 || new_size <= 0) {
      std::fprintf(stderr, "zeduzuv_apply_bench: %s -q nodelist (in %s) made no %s\n", program.c_str(), dir.c_str(),
                   new_name.c_str());
      return 1;
    }
    sync();
    double cat = TimeSuccessfulChild({"cat", old_name}, dir, cat_out);
    if (cat < 0) {
      std::fprintf(stderr, "zeduzuv_apply_bench: cat %s > %s (in %s) failed\n", old_name.c_str(), cat_out.c_str(),
                   dir.c_str());
      return 1;
    }
    if (i == 0) continue;  // the untimed round brings the files into the page cache
    best_apply = std::min(best_apply, apply);
    best_cat = std::min(best_cat, cat);
    applies.push_back(apply);
    cats.push_back(cat);
  }
  // The floor that no safe replacement goes under: the list's bytes written
  // and synced (in this process, so without a program start).
  std::string content;
  {
    FILE* in = std::fopen(list.c_str(), "rb");
    char buffer[1 << 16];
    size_t got;
    while (in != nullptr && (got = std::fread(buffer, 1, sizeof buffer, in)) > 0) content.append(buffer, got);
    if (in != nullptr) std::fclose(in);
  }
  double best_sync = 1e30;
  for (int i = 0; i <= runs; ++i) {
    sync();
    double t = WriteAndSync(dir + "/sync.out", content);
    if (t < 0) {
      best_sync = -1;
      break;
    }
    if (i > 0) best_sync = std::min(best_sync, t);
  }
  double ratio = best_apply / best_cat;
  std::printf("\nzeduzuv-apply %s, %d runs (wall time), work directory %s\n\n", program.c_str(), runs,
              dir.c_str());
  std::printf("%-40s %12s %10s %10s %19s\n", "Run", "bytes", "best", "median", "spread");
  std::printf("%-40s %12lld %7.1f ms %7.1f ms %7.1f to %5.1f ms\n", "zeduzuv-apply: nodediff.003 to 362", new_size,
              best_apply * 1e3, Median(applies) * 1e3, *std::min_element(applies.begin(), applies.end()) * 1e3,
              *std::max_element(applies.begin(), applies.end()) * 1e3);
  std::printf("%-40s %12lld %7.1f ms %7.1f ms %7.1f to %5.1f ms\n", "cat nodelist.362 > cat.out",
              FileSize(dir + "/" + old_name), best_cat * 1e3, Median(cats) * 1e3,
              *std::min_element(cats.begin(), cats.end()) * 1e3, *std::max_element(cats.begin(), cats.end()) * 1e3);
  if (best_sync > 0) {
    std::printf("%-40s %12zu %7.1f ms  (%.1fx cat; for reference, not a target)\n",
                "write and sync the list, in process", content.size(), best_sync * 1e3, best_sync / best_cat);
  }
  long peak_one = 0, peak_two = 0, peak_many = 0;
#ifdef ZEDUZUV_APPLY_BENCH_ARCHIVES
  {
    // Older than the current list (27 December 1996): read, not taken.
    const std::string zip =
        ZipOf("nodelist.300", ListOf(content, 16u << 20, "Friday, October 25, 1996", 299));
    unlink((dir + "/" + new_name).c_str());
    unlink((dir + "/" + diff_name).c_str());
    peak_one = PeakOfInbound(program, dir, zip, 1);
    peak_two = PeakOfInbound(program, dir, zip, 2);
    peak_many = PeakOfInbound(program, dir, zip, 24);
    PeakOfInbound(program, dir, zip, 0);
    std::printf("\nPeak memory (maximum resident set) of zeduzuv-apply -q nodelist in:\n");
    std::printf("  %-44s %8.1f MiB\n", "an inbound of 1 zip (a 16 MiB list)", peak_one / 1024.0);
    std::printf("  %-44s %8.1f MiB\n", "an inbound of 2 such zips", peak_two / 1024.0);
    std::printf("  %-44s %8.1f MiB\n", "an inbound of 24 such zips", peak_many / 1024.0);
  }
#endif
  std::printf("\nTargets:\n");
  char label[80], value[32];
  std::snprintf(label, sizeof label, "applying the nodediff within %.0fx cat", kTargetRatio);
  std::snprintf(value, sizeof value, "%.1fx", ratio);
  std::printf("  %-44s %10s  %s\n", label, value, ratio <= kTargetRatio ? "PASS" : "MISS");
  if (peak_two > 0 && peak_many > 0) {
    // One list and one archive at a time: 24 archives need no more than 2
    // (the second reuses what the first freed) beyond the noise.
    const double growth = static_cast<double>(peak_many) / static_cast<double>(peak_two);
    std::snprintf(value, sizeof value, "%.2fx", growth);
    std::printf("  %-44s %10s  %s\n", "peak memory of 24 archives within 1.1x of 2", value,
                growth <= 1.1 ? "PASS" : "MISS");
  }
  return 0;
}
