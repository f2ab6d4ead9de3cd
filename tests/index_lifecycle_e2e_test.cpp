// The index file from run to run: the header of an empty index, the
// up-to-date check and what makes it fail, damaged index files, an index held
// by another process, and the verbose dump.
#include <gtest/gtest.h>


#include <chrono>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e_harness.h"
#include "file_holder.h"
#include "driver/index_lifecycle.h"
#include "driver/run_state.h"
#include "driver/index_settings.h"
#include "util/platform/shared_open.h"

namespace {

const char kNodeLine[] = "Zone,1,Zone_One,Somewhere,Sysop_Name,-Unpublished-,300\n";
const char kUpToDate[] = "\nExisting nodelist index is up to date...\n";

const long long kT0 = UtcSeconds(2022, 6, 1, 10, 0, 0);

// The index path as the program names it (from "/Iidx").
std::string IndexPathOf(const TempDir& dir) { return JoinPath(CanonicalDir(dir), "IDX.NDX"); }

RunResult RunWithConfig(const TempDir& dir, const std::string& cfg, std::vector<std::string> extra = {}) {
  dir.Write("zeduzuv.cfg", cfg);
  std::vector<std::string> args = {"/Czeduzuv.cfg", "/Iidx"};
  args.insert(args.end(), extra.begin(), extra.end());
  return RunZeduzuv(dir, args);
}

bool Built(const RunResult& r) { return r.out.find("Creating file: ") != std::string::npos; }
bool FoundUpToDate(const RunResult& r) { return r.out.find(kUpToDate) != std::string::npos; }

std::string Bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s += static_cast<char>(b);
  return s;
}

// --- the header of an index without files ---------------------------------

struct HeaderCase {
  const char* cfg;
  std::string bytes;  // all 78
};

TEST(IndexLifecycle, IndexWithoutFilesIsTheHeaderAlone) {
  const std::string start = Bytes({0x4E, 0x00, 'Z', 'Y', 'L', 'N', 0x00, 0x2B, 0x00, 0x00});
  const HeaderCase cases[] = {
      {"", start + std::string(68, '\0')},
      {"; no files\nINCLUDEZONE 2 513\nEXCLUDEZONE 7\n",
       start + Bytes({2, 0, 2, 0, 1, 2}) + std::string(28, '\0') + Bytes({1, 0, 7, 0}) + std::string(30, '\0')},
      {"EXCLUDEZONES 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 65535\n",
       [] {
         std::string s = Bytes({0x4E, 0x00, 'Z', 'Y', 'L', 'N', 0x00, 0x2B, 0x00, 0x00}) + std::string(34, '\0');
         s += Bytes({16, 0});
         for (int z = 1; z <= 15; ++z) s += Bytes({z, 0});
         return s + Bytes({0xFF, 0xFF});
       }()},
  };
  for (const HeaderCase& c : cases) {
    ASSERT_EQ(c.bytes.size(), 78u);
    TempDir dir;
    const RunResult first = RunWithConfig(dir, c.cfg);
    ASSERT_EQ(first.exitCode, 0) << c.cfg << first.out;
    const std::string written = dir.Read("idx.ndx");
    EXPECT_EQ(written, c.bytes) << c.cfg;

    const RunResult second = RunWithConfig(dir, c.cfg);
    EXPECT_EQ(second.exitCode, 0) << c.cfg;
    EXPECT_NE(second.out.find("Checking file: " + IndexPathOf(dir) + "\n" + kUpToDate), std::string::npos)
        << c.cfg << "\n" << second.out;
    EXPECT_FALSE(Built(second)) << c.cfg;
    EXPECT_EQ(dir.Read("idx.ndx"), written) << c.cfg;
  }
}

TEST(IndexLifecycle, MissingIndexIsBuiltWithoutCheckingLine) {
  TempDir dir;
  dir.Write("nodelist.100", kNodeLine);
  const RunResult r = RunWithConfig(dir, "NODELIST nodelist\n");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  const std::string path = IndexPathOf(dir);
  EXPECT_EQ(r.out.find("Checking file"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find(kUpToDate), std::string::npos);
  const size_t creating = r.out.find("Creating file: " + path + "\n");
  const size_t updating = r.out.find("Updating file: " + path + "\n");
  EXPECT_NE(creating, std::string::npos) << r.out;
  EXPECT_NE(updating, std::string::npos) << r.out;
  EXPECT_LT(creating, updating);
  EXPECT_EQ(r.out.find('\a'), std::string::npos) << r.out;
}

// --- what makes the next run rebuild ----------------------------------------

struct ChangeCase {
  const char* what;
  std::string cfgBefore;
  std::string cfgAfter;
  std::function<void(const TempDir&)> changeFiles;  // may be empty
  bool rebuild;
};

TEST(IndexLifecycle, ChangesThatMakeTheIndexOutOfDate) {
  const std::string two = "NODELIST nodelist\nNODELIST other.ndl\n";
  const ChangeCase cases[] = {
      {"nothing changed", two, two, nullptr, false},
      {"same lines in other letter case", two, "nodelist NODELIST\nNodeList OTHER.NDL\n", nullptr, false},
      {"the nodelist touched", two, two, [](const TempDir& d) { d.SetMtime("nodelist.100", kT0 + 2); }, true},
      {"touched within the same two seconds", two, two,
       [](const TempDir& d) { d.SetMtime("nodelist.100", kT0 + 1); }, false},
      {"same time, other size", two, two,
       [](const TempDir& d) {
         d.Write("other.ndl", std::string(kNodeLine) + kNodeLine);
         d.SetMtime("other.ndl", kT0);
       },
       true},
      {"same time and size, other text", two, two,
       [](const TempDir& d) {
         std::string text = kNodeLine;
         text[5] = '2';
         d.Write("other.ndl", text);
         d.SetMtime("other.ndl", kT0);
       },
       false},
      {"a newer issue of the series", two, two,
       [](const TempDir& d) {
         d.Write("nodelist.101", kNodeLine);
         d.SetMtime("nodelist.101", kT0 + 60);
       },
       true},
      {"an older issue of the series", two, two,
       [](const TempDir& d) {
         d.Write("nodelist.099", kNodeLine);
         d.SetMtime("nodelist.099", kT0 - 60);
       },
       false},
      {"two lines reordered", two, "NODELIST other.ndl\nNODELIST nodelist\n", nullptr, true},
      {"a line removed", two, "NODELIST nodelist\n", nullptr, true},
      {"a line repeated", two, two + "NODELIST other.ndl\n", nullptr, true},
      {"a default zone added", two, "NODELIST nodelist 2\nNODELIST other.ndl\n", nullptr, true},
      {"a zero default zone written out", two, "NODELIST nodelist 0\nNODELIST other.ndl abc\n", nullptr, false},
      {"a nodelist made a pointlist", two, "NODELIST nodelist\nPOINTLIST other.ndl\n", nullptr, true},
      {"an include zone added", two, two + "INCLUDEZONE 1\n", nullptr, true},
      {"an exclude zone added", two, two + "EXCLUDEZONE 5\n", nullptr, true},
      {"include zones reordered", two + "INCLUDEZONE 1 2\n", two + "INCLUDEZONE 2 1\n", nullptr, true},
      {"a zone given twice", two + "EXCLUDEZONE 3\n", two + "EXCLUDEZONE 3 3\n", nullptr, true},
      {"zone keyword moved", two + "INCLUDEZONE 3\n", two + "EXCLUDEZONE 3\n", nullptr, true},
      {"zone lines split", two + "INCLUDEZONE 1 2\n", "INCLUDEZONES 1\n" + two + "INCLUDEZONE 2\n", nullptr,
       false},
  };
  for (const ChangeCase& c : cases) {
    TempDir dir;
    dir.Write("nodelist.100", kNodeLine);
    dir.SetMtime("nodelist.100", kT0);
    dir.Write("other.ndl", kNodeLine);
    dir.SetMtime("other.ndl", kT0);
    const RunResult first = RunWithConfig(dir, c.cfgBefore);
    ASSERT_EQ(first.exitCode, 0) << c.what << "\n" << first.out;
    ASSERT_TRUE(Built(first)) << c.what;

    if (c.changeFiles) c.changeFiles(dir);
    const RunResult second = RunWithConfig(dir, c.cfgAfter);
    ASSERT_EQ(second.exitCode, 0) << c.what << "\n" << second.out;
    EXPECT_NE(second.out.find("Checking file: " + IndexPathOf(dir) + "\n"), std::string::npos) << c.what;
    EXPECT_EQ(Built(second), c.rebuild) << c.what << "\n" << second.out;
    EXPECT_EQ(FoundUpToDate(second), !c.rebuild) << c.what;
    EXPECT_EQ(second.out.find('\a'), std::string::npos) << c.what << "\n" << second.out;

    if (c.rebuild) {
      // The new index is stable.
      const RunResult third = RunWithConfig(dir, c.cfgAfter);
      EXPECT_TRUE(FoundUpToDate(third)) << c.what << "\n" << third.out;
    }
  }
}

// --- damaged index files ----------------------------------------------------

// Overwrites the bytes of the index at `at` with `bytes`, its size unchanged.
void Overwrite(std::string& s, size_t at, std::string_view bytes) {
  if (at > s.size() || bytes.size() > s.size() - at) return;
  std::char_traits<char>::copy(s.data() + at, bytes.data(), bytes.size());
}

// A damage that overwrites the bytes at `at` with `bytes`.
std::function<std::string(std::string)> Patch(size_t at, std::string bytes) {
  return [at, bytes](std::string s) {
    Overwrite(s, at, bytes);
    return s;
  };
}

struct DamageCase {
  const char* what;
  std::function<std::string(std::string)> damage;
  bool rebuild;
  const char* message;  // the "!" message before the rebuild, or null
};

TEST(IndexLifecycle, DamagedIndexIsRebuilt) {
  const size_t desc1 = 78 + 286;  // the second descriptor
  const DamageCase cases[] = {
      {"78 zero bytes", [](std::string) { return std::string(78, '\0'); }, true, nullptr},
      {"first 78 bytes zero", [](std::string s) { return s.replace(0, 78, std::string(78, '\0')); }, true,
       nullptr},
      {"shorter than a header", [](std::string s) { return s.substr(0, 77); }, true, nullptr},
      {"empty file", [](std::string) { return std::string(); }, true, nullptr},
      {"other magic", Patch(5, "X"), true, nullptr},
      {"other version", Patch(7, "\x2C"), true, nullptr},
      {"other size field", Patch(0, "\x4F"), true, nullptr},
      {"ends inside the descriptors", [](std::string s) { return s.substr(0, 78 + 286 + 100); }, true,
       "! Can't read: %s (nodedesc)\n"},
      {"ends right after the first descriptor", [](std::string s) { return s.substr(0, 78 + 286); }, true,
       "! Can't read: %s (nodedesc)\n"},
      {"path changed", Patch(desc1 + 1, "x"), true, nullptr},
      {"zero fill of the path changed", Patch(desc1 + 200, "x"), true, nullptr},
      {"last byte of the size changed", Patch(desc1 + 263, "\x01"), true, nullptr},
      {"default zone changed", Patch(desc1 + 271, "\x01"), true, nullptr},
      {"flags changed", Patch(desc1 + 273, "\x80"), true, nullptr},
      // A complete index ends where its last section ends, its sections lie
      // one after another, and its hash counts add up to its node counts.
      {"node count changed", Patch(desc1 + 264, "\x09\x09\x09\x09"), true, nullptr},
      {"node count one more", Patch(desc1 + 264, "\x02"), true, nullptr},
      {"hash size and offsets changed",
       [desc1](std::string s) { return Patch(desc1 + 274, std::string(12, '\x05'))(Patch(desc1 + 268, "\x07\x07")(s)); },
       true, nullptr},
      {"hash size halved", Patch(desc1 + 268, std::string("\x00\x02", 2)), true, nullptr},
      {"cut after the descriptors", [](std::string s) { return s.substr(0, 78 + 2 * 286); }, true, nullptr},
      {"cut to 2000 bytes", [](std::string s) { return s.substr(0, 2000); }, true, nullptr},
      {"cut to half", [](std::string s) { return s.substr(0, s.size() / 2); }, true, nullptr},
      {"one byte short", [](std::string s) { return s.substr(0, s.size() - 1); }, true, nullptr},
      {"1 MB of zeros appended", [](std::string s) { return s + std::string(1 << 20, '\0'); }, true, nullptr},
      {"hash counts overwritten",
       [](std::string s) {
         for (size_t i = 78 + 2 * 286; i < 78 + 2 * 286 + 1024; ++i) s[i] = static_cast<char>(i * 37 + 11);
         return s;
       },
       true, nullptr},
  };
  for (const DamageCase& c : cases) {
    TempDir dir;
    dir.Write("nodelist.100", kNodeLine);
    dir.Write("other.ndl", kNodeLine);
    const std::string cfg = "NODELIST nodelist\nPOINTLIST other.ndl 3\n";
    ASSERT_EQ(RunWithConfig(dir, cfg).exitCode, 0) << c.what;
    const std::string good = dir.Read("idx.ndx");
    ASSERT_GT(good.size(), 78u + 2 * 286u);

    dir.Write("idx.ndx", c.damage(good));
    const RunResult r = RunWithConfig(dir, cfg);
    ASSERT_EQ(r.exitCode, 0) << c.what << "\n" << r.out;
    const std::string path = IndexPathOf(dir);
    const size_t checking = r.out.find("Checking file: " + path + "\n");
    EXPECT_NE(checking, std::string::npos) << c.what << "\n" << r.out;
    EXPECT_EQ(Built(r), c.rebuild) << c.what << "\n" << r.out;
    if (c.message != nullptr) {
      std::string want = c.message;
      want.replace(want.find("%s"), 2, path);
      const size_t at = r.out.find("\a" + want);
      EXPECT_NE(at, std::string::npos) << c.what << "\n" << r.out;
      EXPECT_LT(checking, at) << c.what;
      EXPECT_LT(at, r.out.find("Creating file: ")) << c.what;
      EXPECT_EQ(CountOf(r.out, "\a"), 1u) << c.what;
    } else {
      EXPECT_EQ(r.out.find('\a'), std::string::npos) << c.what << "\n" << r.out;
    }
    if (c.rebuild) {
      EXPECT_EQ(dir.Read("idx.ndx"), good) << c.what;
    }
  }
}

// --- an index held by another process --------------------------------------

// Another process that holds the index open with an exclusive share mode.
class IndexHolder : public FileHolder {
 public:
  IndexHolder(const std::string& path, const char* mode) : FileHolder(path, mode, SH_DENYRW) {}
  bool Held() const { return Opened(); }
};

TEST(IndexLifecycle, HeldIndexIsRetriedThenRefused) {
  TempDir dir;
  dir.Write("nodelist.100", kNodeLine);
  const std::string cfg = "NODELIST nodelist\n";
  ASSERT_EQ(RunWithConfig(dir, cfg).exitCode, 0);
  dir.SetMtime("nodelist.100", kT0);  // out of date now
  const std::string before = dir.Read("idx.ndx");
  const std::string path = IndexPathOf(dir);

  IndexHolder holder(dir / "idx.ndx", "rb");
  ASSERT_TRUE(holder.Held());
  const auto start = std::chrono::steady_clock::now();
  const RunResult r = RunWithConfig(dir, cfg, {"/V", "/O2"});
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(r.exitCode, 1) << r.out;
  // A pause of a second after each failed attempt but the last of each operation.
  EXPECT_GE(waited, std::chrono::milliseconds(3900));
  const std::string attempt1 = "Open attempt 1 of 2: " + path + " -- Permission denied.\n";
  const std::string attempt2 = "Open attempt 2 of 2: " + path + " -- Permission denied.\n";
  const std::string refused = "\a! Can't open: " + path + " -- Permission denied.\n";
  // The check tries three times, then the build three times and gives up.
  const std::string want = attempt1 + attempt2 + attempt1 + attempt2 + refused;
  EXPECT_NE(r.out.find(want), std::string::npos) << r.out;
  EXPECT_EQ(CountOf(r.out, "Open attempt"), 4u) << r.out;
  EXPECT_EQ(r.out.find("Checking file"), std::string::npos) << r.out;
  EXPECT_FALSE(Built(r));
  EXPECT_EQ(r.out.find("Nodelist info"), std::string::npos) << r.out;
  holder.Release();  // Windows lets nobody read the file meanwhile
  EXPECT_EQ(dir.Read("idx.ndx"), before);
}

TEST(IndexLifecycle, HeldIndexWithoutRetries) {
  struct RetryCase {
    std::vector<std::string> args;
  };
  const RetryCase cases[] = {{{"/V", "/O0"}}, {{"/V", "/O"}}, {{"/O1"}}};
  TempDir dir;
  dir.Write("nodelist.100", kNodeLine);
  const std::string cfg = "NODELIST nodelist\n";
  ASSERT_EQ(RunWithConfig(dir, cfg).exitCode, 0);
  const std::string path = IndexPathOf(dir);
  IndexHolder holder(dir / "idx.ndx", "wb");
  ASSERT_TRUE(holder.Held());
  for (const RetryCase& c : cases) {
    const RunResult r = RunWithConfig(dir, cfg, c.args);
    EXPECT_EQ(r.exitCode, 1) << c.args.back();
    EXPECT_EQ(r.out.find("Open attempt"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\a! Can't open: " + path + " -- Permission denied.\n"), std::string::npos) << r.out;
    EXPECT_EQ(CountOf(r.out, "\a"), 1u) << r.out;
  }
}

// --- the verbose dump -------------------------------------------------------

TEST(IndexLifecycle, VerboseDumpListsTheDescriptors) {
  TempDir dir;
  const std::string canon = CanonicalDir(dir);
  const std::string path = IndexPathOf(dir);
  dir.Write("nodelist.100", kNodeLine);
  dir.SetMtime("nodelist.100", UtcSeconds(2021, 3, 4, 12, 34, 41));
  std::string comments;
  while (comments.size() + 100 <= 1234567) comments.append(1, ';').append(98, 'x').append(1, '\n');
  const size_t fill = 1234567 - comments.size() - 2;
  comments.append(1, ';').append(fill, 'y').append(1, '\n');
  dir.Write("Points/Big.Pts", comments);
  dir.SetMtime("Points/Big.Pts", UtcSeconds(1999, 12, 31, 23, 59, 59));
  dir.Write("empty.ndl", "");
  dir.SetMtime("empty.ndl", UtcSeconds(2107, 12, 31, 23, 59, 59));
  const std::string cfg = "LOGFILE run.log\nNODELIST nodelist\nPOINTLIST points/big.pts 2\nNODELIST empty.ndl\n";

  const std::string dump = "\nNodelist info: " + path + "\n" +
                           "Nodelist vers: 0.43\n"
                           "Nodelist numb: 3\n"
                           "Nodelist file: " + JoinPath(canon, "NODELIST.100") + "\t        55  04/03/2021 12:34:40\n" +
                           "Nodelist file: " + JoinPath(canon, "POINTS/BIG.PTS") + "\t   1234567  31/12/1999 23:59:58\n" +
                           "Nodelist file: " + JoinPath(canon, "EMPTY.NDL") + "\t         0  31/12/2107 23:59:58\n";
  ASSERT_EQ(sizeof kNodeLine - 1, 55u);

  const RunResult built = RunWithConfig(dir, cfg, {"/V"});
  ASSERT_EQ(built.exitCode, 0) << built.out;
  EXPECT_NE(built.out.find("Updating file: " + path + "\n" + dump), std::string::npos) << built.out;

  const RunResult checked = RunWithConfig(dir, cfg, {"/V"});
  ASSERT_EQ(checked.exitCode, 0) << checked.out;
  EXPECT_NE(checked.out.find(std::string(kUpToDate) + dump), std::string::npos) << checked.out;

  // The dump goes to the log as well, without the blank line before it.
  const std::string log = dir.ReadText("run.log");
  EXPECT_EQ(CountOf(log, dump.substr(1)), 2u) << log;

  // Without /V there is no dump.
  const RunResult quiet = RunWithConfig(dir, cfg);
  EXPECT_EQ(quiet.out.find("Nodelist info"), std::string::npos) << quiet.out;
}

TEST(IndexLifecycle, CheckingLineReachesTheLogOnlyInDebugMode) {
  TempDir dir;
  const std::string cfg = "LOGFILE run.log\n";
  ASSERT_EQ(RunWithConfig(dir, cfg).exitCode, 0);
  const std::string checking = "Checking file: " + IndexPathOf(dir) + "\n";

  const RunResult plain = RunWithConfig(dir, cfg);
  EXPECT_NE(plain.out.find(checking), std::string::npos) << plain.out;
  EXPECT_EQ(dir.ReadText("run.log").find("Checking file"), std::string::npos);

  const RunResult debug = RunWithConfig(dir, cfg, {"/D"});
  EXPECT_NE(debug.out.find(checking), std::string::npos) << debug.out;
  EXPECT_EQ(CountOf(dir.ReadText("run.log"), checking), 1u) << dir.ReadText("run.log");
}

TEST(IndexLifecycle, ForcedBuildSkipsTheCheck) {
  TempDir dir;
  dir.Write("nodelist.100", kNodeLine);
  const std::string cfg = "NODELIST nodelist\n";
  ASSERT_EQ(RunWithConfig(dir, cfg).exitCode, 0);
  const std::string before = dir.Read("idx.ndx");
  for (const char* force : {"/F", "-f", "/Force"}) {
    const RunResult r = RunWithConfig(dir, cfg, {force});
    EXPECT_EQ(r.exitCode, 0) << force;
    EXPECT_EQ(r.out.find("Checking file"), std::string::npos) << force << "\n" << r.out;
    EXPECT_EQ(r.out.find(kUpToDate), std::string::npos) << force;
    EXPECT_TRUE(Built(r)) << force;
    EXPECT_EQ(dir.Read("idx.ndx"), before) << force;
  }
}

// The index's spelling on the disk is searched for once, and searched for
// again when the index path or the name a new index takes changes.
TEST(IndexLifecycle, IndexSpellingOnDiskFollowsThePath) {
  ONLY_ON_POSIX("Windows file names ignore letter case by themselves; paths are used as given");
  TempDir dir;
  dir.Write("Fido/Nodes.ndx", "a");
  dir.Write("Other/idx.ndx", "b");
  const std::string real = RealPath(dir.Path());
  std::string upper = real;
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  IndexSettings index;
  const auto use = [&index](const std::string& path, const char* pszName) {
    std::snprintf(index.IndexPath, sizeof index.IndexPath, "%s", path.c_str());
    std::snprintf(index.IndexFileName, sizeof index.IndexFileName, "%s", pszName);
  };
  use(upper + "/FIDO/NODES.NDX", "NODES.NDX");
  EXPECT_EQ(IndexFileOnDisk(index), real + "/Fido/Nodes.ndx");
  use(upper + "/OTHER/IDX.NDX", "IDX.NDX");
  EXPECT_EQ(IndexFileOnDisk(index), real + "/Other/idx.ndx");
  use(upper + "/OTHER/NEW.NDX", "New.ndx");
  EXPECT_EQ(IndexFileOnDisk(index), real + "/Other/New.ndx");
  use(upper + "/OTHER/NEW.NDX", "NEW.NDX");
  EXPECT_EQ(IndexFileOnDisk(index), real + "/Other/NEW.NDX");
}

}  // namespace
