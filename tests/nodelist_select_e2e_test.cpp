// Which file each NODELIST or POINTLIST line means, as recorded in the
// descriptors of the index: the newest non-empty issue of a series, or a fixed
// file; and the line errors when no file fits.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e_harness.h"

namespace {

// An array rather than a pointer, so sizeof gives the length plus the terminating NUL; the size
// checks below subtract 1 to get the bytes written to disk.
const char kNodeLine[] = "Zone,1,Zone_One,Somewhere,Sysop_Name,-Unpublished-,300\n";

// The second is even on purpose. DOS times count in steps of two seconds, so kT0 + 1 shares the
// step of kT0 and kT0 + 2 begins the next one; the cases on equal times depend on this.
const long long kT0 = UtcSeconds(2022, 6, 1, 10, 0, 0);

// Changes ASCII letters only, whatever the locale. Other bytes of a path, such as those of UTF-8
// text, stay as they are.
std::string Upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

// Little-endian. The casts through uint8_t keep a byte of 0x80 or more from being sign-extended
// where char is signed. The offset is not checked: off + 1 must lie inside b.
uint16_t U16(const std::string& b, size_t off) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[off]) | (static_cast<uint8_t>(b[off + 1]) << 8));
}
// The low half comes first. The high half is widened before the shift, so a value of 0x8000 or
// more does not overflow int.
uint32_t U32(const std::string& b, size_t off) { return U16(b, off) | (static_cast<uint32_t>(U16(b, off + 2)) << 16); }

// The fields of one descriptor that the selection fills, read from the file.
struct Desc {
  std::string path;
  uint16_t wDate, wTime;
  uint32_t cbFile;
  uint16_t wDefZone, wFlags;
};

// Reads descriptors of 286 bytes that follow a 78-byte header, with their count at offset 8.
// Descriptor 1 starts at 364 and needs an index of at least 650 bytes. A short index gives fewer
// entries instead of a read past its end, so callers must check the size of the result before
// indexing it.
std::vector<Desc> DescriptorsOf(const std::string& index) {
  std::vector<Desc> out;
  if (index.size() < 78) return out;
  const uint16_t cDesc = U16(index, 8);
  for (size_t k = 0; k < cDesc && 78 + 286 * (k + 1) <= index.size(); ++k) {
    const size_t base = 78 + 286 * k;
    // The path ends at the first NUL of its 256-byte field. With no NUL, find gives npos and the
    // whole field is taken.
    const std::string field = index.substr(base, 256);
    out.push_back({field.substr(0, field.find('\0')), U16(index, base + 256), U16(index, base + 258),
                   U32(index, base + 260), U16(index, base + 270), U16(index, base + 272)});
  }
  return out;
}

// The names are relative, so the tests find the result of /Iidx as idx.ndx in the same temporary
// directory.
RunResult RunWithConfig(const TempDir& dir, const std::string& cfg) {
  dir.Write("zeduzuv.cfg", cfg);
  return RunZeduzuv(dir, {"/Czeduzuv.cfg", "/Iidx"});
}

// Years since 1980 go from bit 9 up, the month in bits 5 to 8, the day in bits 0 to 4. For
// 2022-06-01 this is 42 * 512 + 6 * 32 + 1 = 21697.
uint16_t DosDate(int y, int mo, int d) { return static_cast<uint16_t>(((y - 1980) << 9) | (mo << 5) | d); }
// Seconds are stored halved, so an odd second is lost: 7:06:05 and 7:06:04 both give 7 * 2048 + 6
// * 32 + 2 = 14530.
uint16_t DosTime(int h, int mi, int s) { return static_cast<uint16_t>((h << 11) | (mi << 5) | (s / 2)); }

// With directory set, content is ignored. The default lets the rows for plain files leave the last
// field out.
struct FileSpec {
  std::string name;
  std::string content;
  long long mtime;
  bool directory = false;
};

void MakeFiles(const TempDir& dir, const std::vector<FileSpec>& files) {
  for (const FileSpec& f : files) {
    if (f.directory) {
      MakeDirs(dir / f.name);
    } else {
      dir.Write(f.name, f.content);
    }
    // Set last, since creating or writing the entry gives it the current time.
    dir.SetMtime(f.name, f.mtime);
  }
}

struct SeriesCase {
  const char* what;
  std::vector<FileSpec> files;
  const char* chosen;  // the extension recorded
};

// The rows for ties rest on byte order: "N" (0x4E) sorts before "n" (0x6E), so NODELIST.200 wins
// over nodelist.100 at equal times. One second apart inside a step is also a tie, and the name
// decides. Rows with unfit entries give those the later time, so taking one by mistake would
// change the answer.
TEST(NodelistSeries, NewestNonEmptyIssueIsChosen) {
  const std::string one(kNodeLine);
  const SeriesCase cases[] = {
      {"the middle issue is newest",
       {{"nodelist.100", one, kT0}, {"nodelist.101", one + one, kT0 + 200}, {"nodelist.102", one, kT0 + 100}},
       ".101"},
      {"the number plays no part",
       {{"NODELIST.365", one, kT0}, {"NODELIST.001", one, kT0 + 10}},
       ".001"},
      {"equal times: first in byte order of names",
       {{"nodelist.100", one, kT0}, {"NODELIST.200", one, kT0}, {"nodelist.300", one, kT0}},
       ".200"},
      {"same two-second step counts as equal",
       {{"nodelist.100", one, kT0}, {"nodelist.101", one, kT0 + 1}},
       ".100"},
      {"the next two-second step is newer",
       {{"nodelist.100", one, kT0 + 1}, {"nodelist.101", one, kT0 + 2}},
       ".101"},
      {"an empty newest issue is passed over",
       {{"nodelist.100", one, kT0}, {"nodelist.101", "", kT0 + 50}, {"nodelist.099", one, kT0 - 50}},
       ".100"},
      {"a directory is passed over",
       {{"nodelist.100", one, kT0}, {"NODELIST.105", "", kT0 + 50, true}},
       ".100"},
      {"names that are no issue are passed over",
       {{"nodelist.100", one, kT0},
        {"nodelist.abc", one, kT0 + 50},
        {"nodelist.1a2", one, kT0 + 50},
        {"nodelist.10", one, kT0 + 50},
        {"nodelist.1000", one, kT0 + 50},
        {"nodelist", one, kT0 + 50},
        {"nodelist2.101", one, kT0 + 50}},
       ".100"},
      {"a later date with an earlier time wins",
       {{"nodelist.100", one, UtcSeconds(2022, 6, 1, 23, 59, 58)}, {"nodelist.101", one, UtcSeconds(2022, 6, 2, 0, 0, 0)}},
       ".101"},
  };
  for (const SeriesCase& c : cases) {
    // A fresh directory for each case: issues left from an earlier one would join the choice.
    TempDir dir;
    MakeFiles(dir, c.files);
    const RunResult r = RunWithConfig(dir, "NODELIST nodelist\n");
    // Fatal, as are the size checks after it: without a written index there is no descs[0] to look
    // at.
    ASSERT_EQ(r.exitCode, 0) << c.what << "\n" << r.out;
    const std::vector<Desc> descs = DescriptorsOf(dir.Read("idx.ndx"));
    ASSERT_EQ(descs.size(), 1u) << c.what;
    EXPECT_EQ(descs[0].path, JoinPath(CanonicalDir(dir), "NODELIST") + c.chosen) << c.what;
  }
}

// The configured part of the name is recorded in upper case, whatever the
// case of the configuration and of the files on disk; the date, time and size
// are those of the chosen issue.
TEST(NodelistSeries, RecordsTheUpperCasedConfiguredName) {
  struct NameCase {
    std::string configured;  // "$" stands for the temp dir
    std::string recorded;    // "$" the temp dir as the program completes it, "^" the same upper-cased
  };
  const NameCase cases[] = {
      {"lists/nodelist", "$/LISTS/NODELIST.101"},
      {"Lists/NodeList", "$/LISTS/NODELIST.101"},
      {"./lists/../lists/nodelist", "$/LISTS/NODELIST.101"},
      {"$/lists/nodelist", "^/LISTS/NODELIST.101"},
      {"$/LISTS/NODELIST", "^/LISTS/NODELIST.101"},
  };
  for (const NameCase& c : cases) {
    TempDir dir;
    const std::string canon = CanonicalDir(dir);
    // The issue with the middle number is the newest, and it alone holds two lines, so both the
    // time and the size show which file was recorded. Its odd second, 7, must come back as 6.
    MakeFiles(dir, {{"Lists/nodelist.100", std::string(kNodeLine), kT0},
                    {"Lists/nodelist.101", std::string(kNodeLine) + kNodeLine, UtcSeconds(2023, 2, 3, 4, 5, 7)},
                    {"Lists/nodelist.102", std::string(kNodeLine), kT0 + 100}});
    std::string configured = c.configured;
    // An absolute configured path makes the directory part of the configured text, so it is
    // upper-cased too ("^"). With a relative path the directory is added by the program and keeps
    // its letter case ("$").
    if (configured[0] == '$') configured = canon + configured.substr(1);
    std::string want = c.recorded;
    want = (want[0] == '$' ? canon : Upper(canon)) + NativeSeparators(want.substr(1));

    const RunResult r = RunWithConfig(dir, "NODELIST " + configured + "\n");
    ASSERT_EQ(r.exitCode, 0) << configured << "\n" << r.out;
    const std::vector<Desc> descs = DescriptorsOf(dir.Read("idx.ndx"));
    ASSERT_EQ(descs.size(), 1u) << configured;
    EXPECT_EQ(descs[0].path, want) << configured;
    EXPECT_EQ(descs[0].wDate, DosDate(2023, 2, 3)) << configured;
    EXPECT_EQ(descs[0].wTime, DosTime(4, 5, 6)) << configured;
    EXPECT_EQ(descs[0].cbFile, 2 * (sizeof kNodeLine - 1)) << configured;
  }
}

struct ErrorCase {
  const char* what;
  std::vector<FileSpec> files;
  std::string cfg;
  std::string message;  // "$" stands for the temp dir; the alert comes before it
};

TEST(NodelistSeries, NoFileToChooseEndsTheRun) {
  const std::string one(kNodeLine);
  const ErrorCase cases[] = {
      {"only empty issues", {{"nodelist.100", "", kT0}, {"nodelist.101", "", kT0 + 1}},
       "NODELIST nodelist\n", "! Line 1: no matching nodelist files: '$/NODELIST.??\?'\n"},
      {"only names that are no issue", {{"nodelist.abc", one, kT0}, {"nodelist.1x1", one, kT0}},
       "; comment\nNODELIST nodelist\n", "! Line 2: no matching nodelist files: '$/NODELIST.??\?'\n"},
      {"only a directory", {{"nodelist.100", "", kT0, true}},
       "POINTLIST nodelist 2\n", "! Line 1: no matching pointlist files: '$/NODELIST.??\?'\n"},
      {"no file at all", {{"nodelist", one, kT0}, {"nodelist.txt.100", one, kT0}},
       "NODELIST nodelist\n", "! Line 1: nodelist file not found: '$/NODELIST.??\?'\n"},
      {"no pointlist at all", {}, "\n\nPOINTLIST sub/points\n",
       "! Line 3: pointlist file not found: '$/SUB/POINTS.??\?'\n"},
      {"second line fails", {{"nodelist.100", one, kT0}}, "NODELIST nodelist\nNODELIST other\n",
       "! Line 2: nodelist file not found: '$/OTHER.??\?'\n"},
      {"fixed file missing", {{"nodelist.100", one, kT0}}, "NODELIST nodelist.101\n",
       "! Line 1: nodelist file not found: '$/NODELIST.101'\n"},
      {"fixed pointlist missing", {}, "POINTLIST points.txt\n",
       "! Line 1: pointlist file not found: '$/POINTS.TXT'\n"},
  };
  for (const ErrorCase& c : cases) {
    TempDir dir;
    MakeFiles(dir, c.files);
    const RunResult r = RunWithConfig(dir, c.cfg);
    std::string want = NativeSeparators(c.message);
    // Done after the separators are converted, so the directory goes in exactly as CanonicalDir
    // gives it. Each message must hold a "$": without one, replace would throw.
    want.replace(want.find('$'), 1, CanonicalDir(dir));
    EXPECT_EQ(r.exitCode, 1) << c.what;
    EXPECT_NE(r.out.find("\a" + want), std::string::npos) << c.what << "\n" << r.out;
    // Holds also when the first line was good and only the second failed: no partial index may
    // remain.
    EXPECT_FALSE(dir.Exists("idx.ndx")) << c.what;
  }
}

// Fixed files, default zones, the pointlist flag and duplicates.
TEST(NodelistSeries, EveryLineGivesOneDescriptor) {
  TempDir dir;
  const std::string canon = CanonicalDir(dir);
  // Empty.Lst has no content, yet as a fixed file it must be accepted with size 0; only a series
  // passes over empty files.
  MakeFiles(dir, {{"fixed.txt", kNodeLine, UtcSeconds(2001, 9, 8, 7, 6, 5)},
                  {"Empty.Lst", "", UtcSeconds(1995, 1, 2, 3, 4, 5)},
                  {"nodelist.050", kNodeLine, kT0},
                  {"nodelist.051", std::string(kNodeLine) + kNodeLine, kT0 + 60}});
  // The zone is the first word after the path, and further words are ignored. Text that is no
  // number gives 0, and 65538 is kept in 16 bits as 65538 - 65536 = 2. Tabs separate words as
  // spaces do. Repeated lines are not merged: the last one equals the sixth and still gets its own
  // descriptor.
  const RunResult r = RunWithConfig(dir,
                                    "NODELIST fixed.txt\n"
                                    "NODELIST empty.lst 3\n"
                                    "POINTLIST FIXED.TXT 2 and more words\n"
                                    "NODELIST fixed.txt abc\n"
                                    "NODELIST fixed.txt 65538\n"
                                    "NODELIST nodelist\t\t7\n"
                                    "POINTLIST nodelist 7\n"
                                    "NODELIST nodelist 7\n");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  const std::string index = dir.Read("idx.ndx");
  // Checks the stored count itself, since DescriptorsOf stops early when the index is shorter than
  // the count says.
  EXPECT_EQ(U16(index, 8), 8);
  const std::vector<Desc> d = DescriptorsOf(index);
  ASSERT_EQ(d.size(), 8u);

  const uint16_t fixedDate = DosDate(2001, 9, 8), fixedTime = DosTime(7, 6, 4);
  const uint32_t cbOne = sizeof kNodeLine - 1;
  struct Want {
    std::string path;
    uint16_t wDate, wTime;
    uint32_t cbFile;
    uint16_t wDefZone, wFlags;
  };
  const Want want[] = {
      {JoinPath(canon, "FIXED.TXT"), fixedDate, fixedTime, cbOne, 0, 0},
      {JoinPath(canon, "EMPTY.LST"), DosDate(1995, 1, 2), DosTime(3, 4, 4), 0, 3, 0},
      {JoinPath(canon, "FIXED.TXT"), fixedDate, fixedTime, cbOne, 2, 1},
      {JoinPath(canon, "FIXED.TXT"), fixedDate, fixedTime, cbOne, 0, 0},
      {JoinPath(canon, "FIXED.TXT"), fixedDate, fixedTime, cbOne, 2, 0},
      {JoinPath(canon, "NODELIST.051"), DosDate(2022, 6, 1), DosTime(10, 1, 0), 2 * cbOne, 7, 0},
      {JoinPath(canon, "NODELIST.051"), DosDate(2022, 6, 1), DosTime(10, 1, 0), 2 * cbOne, 7, 1},
      {JoinPath(canon, "NODELIST.051"), DosDate(2022, 6, 1), DosTime(10, 1, 0), 2 * cbOne, 7, 0},
  };
  for (size_t k = 0; k < d.size(); ++k) {
    EXPECT_EQ(d[k].path, want[k].path) << "descriptor " << k;
    EXPECT_EQ(d[k].wDate, want[k].wDate) << "descriptor " << k;
    EXPECT_EQ(d[k].wTime, want[k].wTime) << "descriptor " << k;
    EXPECT_EQ(d[k].cbFile, want[k].cbFile) << "descriptor " << k;
    EXPECT_EQ(d[k].wDefZone, want[k].wDefZone) << "descriptor " << k;
    EXPECT_EQ(d[k].wFlags, want[k].wFlags) << "descriptor " << k;
  }
  // The path field is zero after its terminator.
  for (size_t k = 0; k < d.size(); ++k) {
    const size_t base = 78 + 286 * k;
    // Starts at the terminator, so a path field with leftover bytes from another path would be
    // caught.
    for (size_t i = d[k].path.size(); i < 256; ++i) {
      ASSERT_EQ(index[base + i], '\0') << "descriptor " << k << " path byte " << i;
    }
  }
}

// A full path that does not fit in the descriptor's 255 characters (with
// ".???" for a series) is refused; one that just fits is searched for.
TEST(NodelistSeries, OverlongPathIsRefused) {
  TempDir dir;
  const std::string canon = CanonicalDir(dir);
  const size_t room = 255 - canon.size() - 1;  // characters left for the name
  // The longest name below has room + 2 characters. With "NODELIST " and " 4" the line has room +
  // 13, which is 253 for a room of 240.
  if (room < 20 || room > 240) GTEST_SKIP() << "temporary directory path of unusual length";
  struct LengthCase {
    std::string name;
    bool fits;
  };
  // With a directory of 20 characters, room is 234 and the stem 230: 20 + 1 + 230 + 4 = 255.
  const std::string stem(room - 4, 'n');  // series: the name and ".???" fill 255
  const LengthCase cases[] = {
      {stem, true},
      {stem + "n", false},
      {stem + "nnnnnn", false},
      {stem.substr(4) + ".txt", true},  // fixed file: full path of 251 characters
      {stem + ".txt", true},            // 255
      {stem + "n.txt", false},          // 256
  };
  for (const LengthCase& c : cases) {
    const RunResult r = RunWithConfig(dir, "NODELIST " + c.name + " 4\n");
    // Both kinds fail, as none of these files exists; the message shows whether the path got past
    // the length check.
    EXPECT_EQ(r.exitCode, 1) << c.name.size();
    const bool series = c.name.find('.') == std::string::npos;
    if (c.fits) {
      const std::string full = JoinPath(canon, "") + Upper(c.name) + (series ? ".???" : "");
      EXPECT_NE(r.out.find("\a! Line 1: nodelist file not found: '" + full + "'\n"), std::string::npos)
          << c.name.size() << "\n" << r.out;
    } else {
      EXPECT_NE(r.out.find("\a! Line 1: nodelist path is too long: '"), std::string::npos)
          << c.name.size() << "\n" << r.out;
      EXPECT_EQ(r.out.find("file not found"), std::string::npos) << c.name.size();
    }
    EXPECT_FALSE(dir.Exists("idx.ndx"));
  }
}

// A full path far beyond the descriptor's room is "too long" as well, also
// when it is longer than any full path the platform layer forms.
TEST(NodelistSeries, PathBeyondAnyFullPathIsTooLong) {
  TempDir dir;
  const size_t room = 255 - CanonicalDir(dir).size() - 1;
  if (room < 20 || room > 230) GTEST_SKIP() << "temporary directory path of unusual length";
  // These give full paths of 261, 265 and 275 characters. The upper limit on room ensures that the
  // first two always fit on the configuration line, so the loop cannot skip every case.
  for (const size_t extra : {6, 10, 20}) {
    const std::string name(room + extra, 'n');
    if (name.size() + 9 > 253) continue;  // the configuration line itself must fit
    const RunResult r = RunWithConfig(dir, "NODELIST " + name + "\n");
    EXPECT_EQ(r.exitCode, 1) << name.size();
    EXPECT_NE(r.out.find("\a! Line 1: nodelist path is too long: '"), std::string::npos)
        << name.size() << "\n" << r.out;
  }
}

// The files made here would fit the patterns, so the error must come from the configured text and
// not from a search that found nothing.
TEST(NodelistSeries, WildcardsInThePathAreRefused) {
  const char* const names[] = {"nodel?st", "node*", "nodelist.1?1", "*.txt", "sub?/nodelist", "s*/nodelist"};
  for (const char* name : names) {
    TempDir dir;
    MakeFiles(dir, {{"nodelist.101", kNodeLine, kT0}, {"nodelist.txt", kNodeLine, kT0},
                    {"subs/nodelist.101", kNodeLine, kT0}});
    const RunResult r = RunWithConfig(dir, std::string("POINTLIST ") + name + "\n");
    EXPECT_EQ(r.exitCode, 1) << name;
    const std::string want =
        "\a! Line 1: invalid pointlist file path: '" + JoinPath(CanonicalDir(dir), Upper(name)) + "'\n";
    EXPECT_NE(r.out.find(want), std::string::npos) << name << "\n" << r.out;
    EXPECT_FALSE(dir.Exists("idx.ndx")) << name;
  }
}

// Only the configured text is looked at for wildcards: a current directory
// whose name holds one is no reason to refuse a relative path.
TEST(NodelistSeries, WildcardsInTheCurrentDirectoryAreNoConcern) {
  ONLY_ON_POSIX("Windows allows no \"?\" or \"*\" in a folder name");
  for (const char* sub : {"we?rd", "st*r"}) {
    TempDir dir;
    dir.Write(std::string(sub) + "/nodelist.100", kNodeLine);
    dir.Write(std::string(sub) + "/zeduzuv.cfg", "NODELIST nodelist\n");
    RunOptions options;
    // The index path is absolute because the program runs in the subdirectory, while the test
    // reads idx.ndx from the directory above.
    options.args = {"/Czeduzuv.cfg", "/I" + (dir / "idx")};
    options.cwd = dir / sub;
    const RunResult r = RunProgramIn(dir, options);
    EXPECT_EQ(r.exitCode, 0) << sub << "\n" << r.out;
    const std::vector<Desc> descs = DescriptorsOf(dir.Read("idx.ndx"));
    ASSERT_EQ(descs.size(), 1u) << sub;
    // The subdirectory keeps its lower case, as it comes from the current directory and not from
    // the configuration.
    EXPECT_EQ(descs[0].path, JoinPath(CanonicalDir(dir), std::string(sub) + "/NODELIST.100"));
  }
}

// Offsets in the index are 32-bit: a file of 2 GiB is refused before any
// index work. The files are sparse and take no disk space.
TEST(NodelistSeries, FileOfTwoGibibytesIsRefused) {
  struct BigCase {
    const char* what;
    std::string cfg;
    std::string bigName;
  };
  const BigCase cases[] = {
      {"fixed file", "NODELIST big.ndl\n", "big.ndl"},
      {"newest issue of a series", "NODELIST nodelist\n", "nodelist.101"},
  };
  for (const BigCase& c : cases) {
    TempDir dir;
    MakeFiles(dir, {{"nodelist.100", kNodeLine, kT0}});
    dir.Write(c.bigName, "");
    std::error_code ec;
    // 0x80000000 is 2^31, one more than the largest signed 32-bit value.
    std::filesystem::resize_file(dir / c.bigName, 0x80000000ULL, ec);
    const bool sized = !ec;
    if (!sized) GTEST_SKIP() << "no room for a sparse file of 2 GiB";
    // After the resize, which changes the time. It makes the big file the newest issue, so falling
    // back to the good nodelist.100 would show as a failure.
    dir.SetMtime(c.bigName, kT0 + 100);

    const RunResult r = RunWithConfig(dir, "; big\n" + c.cfg);
    EXPECT_EQ(r.exitCode, 1) << c.what;
    // The first alert must be this message. The comparison would also hold if neither text were
    // found, so the next check is needed as well.
    EXPECT_EQ(r.out.find("\a! Line 2: "), r.out.find('\a')) << c.what << "\n" << r.out;
    EXPECT_NE(r.out.find("\a! Line 2: "), std::string::npos) << c.what << "\n" << r.out;
    EXPECT_NE(r.out.find(Upper(c.bigName)), std::string::npos) << c.what << "\n" << r.out;
    // Shows that the size is checked before the index is begun, not that a begun index was removed
    // afterwards.
    EXPECT_EQ(r.out.find("Creating file"), std::string::npos) << c.what;
    EXPECT_FALSE(dir.Exists("idx.ndx")) << c.what;
  }
}

}  // namespace
