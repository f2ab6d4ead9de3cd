// The C library when memory runs short: the node index or a nodelist that
// cannot be held in memory is ZDZ_E_MEMORY with a text that says so, never a
// damaged index or an unreadable list. The shortage is made in a child
// process whose address space is limited to what it has mapped already and
// a little more.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "e2e_harness.h"
#include "zeduzuv/zeduzuv.h"

namespace {

// The size of the address space of this process, in bytes (0 when unknown).
unsigned long long AddressSpaceNow() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmSize:") {
      unsigned long long kib = 0;
      status >> kib;
      return kib * 1024;
    }
  }
  return 0;
}

struct Outcome {
  int status = -1;
  std::string error;
};

// Runs call(idx) in a child whose address space may grow by 3 MiB at most,
// and hands back its status and error text.
template <class Call>
Outcome InShortMemory(zdz_index* idx, Call call) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const unsigned long long cb = AddressSpaceNow();
    const rlimit limit{cb + (3ull << 20), cb + (3ull << 20)};
    int status = -1;
    if (cb != 0 && setrlimit(RLIMIT_AS, &limit) == 0) status = call(idx);
    const std::string text = std::to_string(status) + " " + zdz_error(idx);
    if (write(fds[1], text.data(), text.size()) < 0) _exit(2);
    _exit(0);
  }
  close(fds[1]);
  std::string text;
  char buffer[512];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  Outcome out;
  const size_t blank = text.find(' ');
  if (blank == std::string::npos) return out;
  out.status = std::stoi(text.substr(0, blank));
  out.error = text.substr(blank + 1);
  return out;
}

TEST(CApiMemory, AShortageOfMemoryIsSaidSo) {
  TempDir dir;
  // Enough lines that the list is held whole after a few dozen reads.
  std::string list = "Host,2410,Net,Brackwater,Some_One,-Unpublished-,300,\r\n";
  for (int i = 1; i <= 100; ++i) {
    list += "," + std::to_string(i) + ",Node_" + std::to_string(i) + ",Brackwater,Some_One,-Unpublished-,300,CM\r\n";
  }
  dir.Write("net.lst", list);
  dir.Write("ZEDUZUV.CFG", "NODEINDEX OUT.NDX\nNODELIST net.lst 2\n");
  ASSERT_EQ(RunZeduzuv(dir, {"/F"}).exitCode, 0);
  zdz_index* idx = nullptr;
  ASSERT_EQ(zdz_open((dir / "OUT.NDX").c_str(), 0, &idx), ZDZ_OK) << zdz_error(idx);

  // The node index, read whole for a look-up of a whole net.
  Outcome out = InShortMemory(idx, [](zdz_index* h) {
    zdz_matches* m = nullptr;
    const int rc = zdz_find_address(h, "2:2410/*", 0, &m);
    zdz_free_matches(m);
    return rc;
  });
  EXPECT_EQ(out.status, ZDZ_E_MEMORY) << out.error;
  EXPECT_EQ(out.error.rfind("out of memory: ", 0), 0u) << out.error;

  // The nodelist, held whole once many of its lines are read.
  zdz_matches* all = nullptr;
  ASSERT_EQ(zdz_find_address(idx, "2:2410/*", 0, &all), ZDZ_OK) << zdz_error(idx);
  ASSERT_EQ(zdz_count(all), 101u);
  out = InShortMemory(idx, [all](zdz_index* h) {
    int rc = zdz_hold(h);
    zdz_fields f;
    for (size_t i = 0; rc == ZDZ_OK && i < zdz_count(all); ++i) rc = zdz_read_fields(h, all, i, &f);
    return rc;
  });
  EXPECT_EQ(out.status, ZDZ_E_MEMORY) << out.error;
  EXPECT_EQ(out.error.rfind("out of memory: no room to hold ", 0), 0u) << out.error;
  zdz_free_matches(all);
  zdz_close(idx);
}

// A line far longer than the memory left: the call says so, the program that
// asked goes on (no exception leaves the library).
TEST(CApiMemory, ALineLongerThanTheMemoryLeftIsSaidSo) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer ends the process when an allocation fails instead of throwing; the optimised "
                  "build runs this test";
#endif
  TempDir dir;
  dir.Write("net.lst", "Host,2410,Net,Brackwater,Some_One,-Unpublished-,300,\r\n"
                       ",1,Long,Brackwater,Some_One,-Unpublished-,300,CM," + std::string(16u << 20, 'X') + "\r\n");
  dir.Write("ZEDUZUV.CFG", "NODEINDEX OUT.NDX\nNODELIST net.lst 2\n");
  ASSERT_EQ(RunZeduzuv(dir, {"/F"}).exitCode, 0);
  zdz_index* idx = nullptr;
  ASSERT_EQ(zdz_open((dir / "OUT.NDX").c_str(), 0, &idx), ZDZ_OK) << zdz_error(idx);
  zdz_matches* m = nullptr;
  ASSERT_EQ(zdz_find_address(idx, "2:2410/1", 0, &m), ZDZ_OK) << zdz_error(idx);
  ASSERT_EQ(zdz_count(m), 1u);
  const Outcome out = InShortMemory(idx, [m](zdz_index* h) {
    zdz_fields f;
    return zdz_read_fields(h, m, 0, &f);
  });
  EXPECT_EQ(out.status, ZDZ_E_MEMORY) << out.error;
  EXPECT_EQ(out.error.rfind("out of memory", 0), 0u) << out.error;
  zdz_free_matches(m);
  zdz_close(idx);
}

}  // namespace
