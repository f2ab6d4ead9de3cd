// Opening files with a share mode: the mode strings, the letter case of names
// on disk, the share rules between two processes, and a writer's wait notice.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "e2e_harness.h"
#include "file_holder.h"
#include "util/platform/shared_open.h"

namespace {

size_t OpenDescriptorCount() { return OpenFileCount(); }

// ---------------------------------------------------------------------------
// Mode strings

struct ModeCase {
  const char* mode;
  bool exists;                          // "hello" is on disk before the open
  bool opens;
  long sizeAfterOpen;                   // -1: no file
  std::optional<std::string> readBack;  // what reading from the start gives; none: cannot read
  std::string afterWrite;               // the file after "XY" is written at the start and closed
};

TEST(SharedOpenModes, EveryModeOpensAsItSays) {
  const std::optional<std::string> kNoRead;
  const ModeCase cases[] = {
      {"r", true, true, 5, "hello", "hello"},
      {"rb", true, true, 5, "hello", "hello"},
      {"rt", true, true, 5, "hello", "hello"},
      {"r+", true, true, 5, "hello", "XYllo"},
      {"r+b", true, true, 5, "hello", "XYllo"},
      {"rb+", true, true, 5, "hello", "XYllo"},
      {"rt+", true, true, 5, "hello", "XYllo"},
      {"rx+", true, true, 5, "hello", "hello"},  // a plus after other than t or b: read only
      {"w", true, true, 0, kNoRead, "XY"},
      {"wb", true, true, 0, kNoRead, "XY"},
      {"w+", true, true, 0, "", "XY"},
      {"wt+", true, true, 0, "", "XY"},
      {"a", true, true, 5, kNoRead, "helloXY"},
      {"at", true, true, 5, kNoRead, "helloXY"},
      {"a+t", true, true, 5, "hello", "helloXY"},
      {"ab+", true, true, 5, "hello", "helloXY"},
      {"w", false, true, 0, kNoRead, "XY"},
      {"w+b", false, true, 0, "", "XY"},
      {"a", false, true, 0, kNoRead, "XY"},
      {"at", false, true, 0, kNoRead, "XY"},
      {"r", false, false, -1, kNoRead, ""},
      {"r+b", false, false, -1, kNoRead, ""},
      {"rb", false, false, -1, kNoRead, ""},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + (c.exists ? " on an existing file" : " on a missing file"));
    TempDir dir;
    const std::string path = dir / "F.DAT";
    if (c.exists) dir.Write("F.DAT", "hello");
    errno = 0;
    FILE* f = OpenShared(path.c_str(), c.mode, 32);
    if (!c.opens) {
      EXPECT_EQ(f, nullptr);
      EXPECT_EQ(errno, ENOENT);
      EXPECT_TRUE(dir.List().empty());
      continue;
    }
    ASSERT_NE(f, nullptr) << std::strerror(errno);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, c.sizeAfterOpen);

    std::fseek(f, 0, SEEK_SET);
    char buf[64] = {};
    const size_t n = std::fread(buf, 1, sizeof buf, f);
    if (c.readBack) {
      EXPECT_FALSE(std::ferror(f));
      EXPECT_EQ(std::string(buf, n), *c.readBack);
    } else {
      EXPECT_EQ(n, 0u);
      // The Windows C runtime reads nothing from a write-only stream without
      // marking an error.
      if (!kOnWindows) {
        EXPECT_TRUE(std::ferror(f));
      }
    }
    std::clearerr(f);
    std::fseek(f, 0, SEEK_SET);
    std::fputs("XY", f);
    std::fclose(f);
    EXPECT_EQ(dir.Read("F.DAT"), c.afterWrite);
  }
}

TEST(SharedOpenModes, UnknownAccessCharacterOpensNothingAndCreatesNothing) {
  for (const char* mode : {"x", "xb", "R", "W+", "+r", " r", "b", "t", ""}) {
    SCOPED_TRACE(std::string("\"") + mode + "\"");
    TempDir dir;
    dir.Write("OLD.DAT", "kept");
    const size_t fds = OpenDescriptorCount();
    EXPECT_EQ(OpenShared((dir / "NEW.DAT").c_str(), mode, 32), nullptr);
    EXPECT_EQ(OpenShared((dir / "OLD.DAT").c_str(), mode, 16), nullptr);
    EXPECT_EQ(OpenDescriptorCount(), fds);
    EXPECT_EQ(dir.List(), std::vector<std::string>{"OLD.DAT"});
    EXPECT_EQ(dir.Read("OLD.DAT"), "kept");
  }
}

// Names are upper-cased by the program; the file on disk may be in any case.
TEST(SharedOpenModes, NamesAreResolvedAgainstTheDisk) {
  TempDir dir;
  dir.Write("Sub/file.txt", "lower");
  FILE* f = OpenShared((dir / "SUB/FILE.TXT").c_str(), "rb", 32);
  ASSERT_NE(f, nullptr);
  char buf[16] = {};
  EXPECT_EQ(std::fread(buf, 1, sizeof buf, f), 5u);
  EXPECT_EQ(std::string(buf), "lower");
  std::fclose(f);

  // An existing name in another case is rewritten, not doubled...
  f = OpenShared((dir / "SUB\\FILE.TXT").c_str(), "wb", 16);
  ASSERT_NE(f, nullptr);
  std::fputs("new", f);
  std::fclose(f);
  EXPECT_EQ(dir.List("Sub"), std::vector<std::string>{"file.txt"});
  EXPECT_EQ(dir.Read("Sub/file.txt"), "new");

  // ...and a new file goes into the resolved directory under the name as given.
  f = OpenShared((dir / "SUB/NEW.TXT").c_str(), "at", 32);
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_EQ(dir.List("Sub"), (std::vector<std::string>{"NEW.TXT", "file.txt"}));
  if (!kOnWindows) {  // Windows finds every name in any case
    EXPECT_FALSE(dir.Exists("SUB"));
  }
}

// ---------------------------------------------------------------------------
// Share rules between processes

// Another process that opens a file through OpenShared and holds it until
// released.
using Holder = FileHolder;

struct ShareCase {
  const char* holderMode;
  uint16_t holderShare;
  const char* otherMode;
  uint16_t otherShare;
  bool otherOpens;
};

TEST(SharedOpenShare, ConflictsFailWithPermissionDenied) {
  const ShareCase cases[] = {
      // Held with 16: nobody else may open it at all.
      {"rb", 16, "rb", 32, false},
      {"wb", 16, "rb", 32, false},
      {"rb", 16, "rb", 16, false},
      {"wb", 16, "at", 32, false},
      // Readers with 32 share the file with other such readers...
      {"rb", 32, "rb", 32, true},
      {"rt", 32, "rb", 32, true},
      // ...but not with writers nor with a reader that wants it alone.
      {"rb", 32, "wb", 16, false},
      {"rb", 32, "w", 32, false},
      {"rb", 32, "w+b", 16, false},
      {"rb", 32, "at", 32, false},
      {"rb", 32, "r+b", 32, false},
      {"rb", 32, "rb", 16, false},
      // A writer (the log, the index) keeps everybody out.
      {"at", 32, "rb", 32, false},
      {"at", 32, "at", 32, false},
      {"r+b", 32, "rb", 32, false},
  };
  for (const ShareCase& c : cases) {
    SCOPED_TRACE(std::string(c.holderMode) + "/" + std::to_string(c.holderShare) + " held, " + c.otherMode +
                 "/" + std::to_string(c.otherShare) + " opened");
    TempDir dir;
    dir.Write("NODES.NDX", "hello");
    const std::string path = dir / "NODES.NDX";
    Holder holder(path, c.holderMode, c.holderShare);
    ASSERT_TRUE(holder.Opened());
    const std::string before = dir.Read("NODES.NDX");

    const size_t fds = OpenDescriptorCount();
    errno = 0;
    FILE* f = OpenShared(path.c_str(), c.otherMode, c.otherShare);
    if (c.otherOpens) {
      EXPECT_NE(f, nullptr);
      if (f != nullptr) std::fclose(f);
    } else {
      EXPECT_EQ(f, nullptr);
      EXPECT_EQ(errno, EACCES);
      EXPECT_EQ(OpenDescriptorCount(), fds) << "no descriptor left open";
      // A refused "w" open has not cut the file that the other process holds.
      EXPECT_EQ(dir.Read("NODES.NDX"), before);
    }

    // Once the holder lets go, the open succeeds.
    holder.Release();
    f = OpenShared(path.c_str(), c.otherMode, c.otherShare);
    EXPECT_NE(f, nullptr);
    if (f != nullptr) std::fclose(f);
  }
}

// A writer that holds the file keeps its data when another process's "w"
// open is refused.
TEST(SharedOpenShare, RefusedWriteOpenDoesNotTruncate) {
  TempDir dir;
  const std::string path = dir / "NODES.NDX";
  Holder holder(path, "wb", 16, "written by the holder");
  ASSERT_TRUE(holder.Opened());
  for (const char* mode : {"w", "wb", "w+", "wt"}) {
    SCOPED_TRACE(mode);
    EXPECT_EQ(OpenShared(path.c_str(), mode, 16), nullptr);
    EXPECT_EQ(errno, EACCES);
    // Windows lets nobody read a file held with 16, this test neither.
    if (!kOnWindows) {
      EXPECT_EQ(dir.Read("NODES.NDX"), "written by the holder");
    }
  }
  holder.Release();
  EXPECT_EQ(dir.Read("NODES.NDX"), "written by the holder");
}

// ---------------------------------------------------------------------------
// The wait notice of a writer

// While a writer's notice stands, readers of the file step aside whatever
// spelling of its path they use, also during the writer's attempts, and the
// writer's own deny-all open still gets the file; once withdrawn, readers
// open it again.
TEST(SharedOpenWaitNotice, ReadersOfAnySpellingStepAsideButNotTheWriter) {
  TempDir dir;
  dir.Write("NODES.NDX", "hello");
  const std::string path = dir / "NODES.NDX";
  std::vector<std::string> spellings = {path, dir / "nodes.ndx", dir / "Nodes.Ndx"};
  if (kOnWindows) spellings.push_back(NativeSeparators(path));
  auto expectReadersStepAside = [&] {
    for (const std::string& spelling : spellings) {
      SCOPED_TRACE(spelling);
      bool fConflict = false;
      FILE* pfile = OpenShared(spelling.c_str(), "rb", SH_DENYWR, &fConflict);
      EXPECT_EQ(pfile, nullptr);
      if (pfile != nullptr) std::fclose(pfile);
      else EXPECT_EQ(errno, EACCES);
      EXPECT_TRUE(fConflict);
    }
  };
  WaitNotice notice;
  notice.Post(path.c_str());
  expectReadersStepAside();
  FILE* pfileWriter = OpenShared(path.c_str(), "r+b", SH_DENYRW);
  EXPECT_NE(pfileWriter, nullptr) << std::strerror(errno);
  if (pfileWriter != nullptr) std::fclose(pfileWriter);
  notice.Withdraw();
  for (const std::string& spelling : spellings) {
    SCOPED_TRACE(spelling);
    FILE* pfile = OpenShared(spelling.c_str(), "rb", SH_DENYWR);
    EXPECT_NE(pfile, nullptr) << std::strerror(errno);
    if (pfile != nullptr) std::fclose(pfile);
  }
}

}  // namespace
