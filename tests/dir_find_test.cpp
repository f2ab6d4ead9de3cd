// Directory search: which entries a pattern finds, in which order, and the
// sizes, DOS dates and times it reports; and the ordering of DOS dates/times.
#include <gtest/gtest.h>


#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "e2e_harness.h"
#include "util/dos_datetime.h"
#include "util/platform/dos_file_time.h"
#include "util/dir_find.h"

namespace {

// Packs a date as the DOS date word: years since 1980 from bit 9 up, the month in bits 5 to 8, the
// day in bits 0 to 4. 2021-03-04 gives 41 << 9 | 3 << 5 | 4 = 0x5264. Nothing is range-checked, so
// the year must lie in 1980 to 2107 for its seven bits.
uint16_t DosDate(int y, int mo, int d) { return static_cast<uint16_t>(((y - 1980) << 9) | (mo << 5) | d); }
// Seconds are stored in steps of two, so 12:34:40 and 12:34:41 both give 0x6454.
uint16_t DosTime(int h, int mi, int s) { return static_cast<uint16_t>((h << 11) | (mi << 5) | (s / 2)); }

// Sets TZ for the life of the object and puts the old value back afterwards.
class ScopedTz {
 public:
  explicit ScopedTz(const char* tz) {
    // The old value is copied before TZ changes, because the pointer from getenv may not outlive a
    // change to the environment.
    if (const char* old = std::getenv("TZ")) {
      had_ = true;
      old_ = old;
    }
    SetEnvVar("TZ", tz);
    // The C library keeps the zone rules it has parsed; tzset makes it read the new TZ.
    tzset();
  }
  ~ScopedTz() {
    SetEnvVar("TZ", had_ ? old_.c_str() : nullptr);
    tzset();
  }

 private:
  // Tells a TZ that was not set from one set to empty text, which old_ alone could not.
  bool had_ = false;
  std::string old_;
};

struct Found {
  std::string name;
  uint32_t cbSize;
  uint16_t wDate;
  uint16_t wTime;
};

// Runs a whole search.
std::vector<Found> FindAll(const std::string& pattern) {
  // Keeps the matches in the order the search reports them, so callers that compare whole vectors
  // check the order as well.
  std::vector<Found> found;
  DirFindRecord rec;
  // A successful first call has already filled rec with a match, hence the do-while loop below. A
  // search without a match returns here and skips the check after the end.
  if (!DirFindFirst(pattern.c_str(), &rec)) return found;
  do {
    found.push_back({rec.szName, rec.cbSize, rec.wDate, rec.wTime});
  } while (DirFindNext(&rec));
  // After the end the search stays ended.
  EXPECT_EQ(DirFindNext(&rec), 0);
  return found;
}

std::vector<std::string> NamesOf(const std::vector<Found>& found) {
  std::vector<std::string> names;
  for (const Found& f : found) names.push_back(f.name);
  return names;
}

// Gives each test the same small folder. No two names in it differ only in case, so it can also be
// built on a file system that ignores case; an added file should keep to that.
class DirFindTest : public ::testing::Test {
 protected:
  // With UTC as local time, the expected DOS fields are the very numbers passed to UtcSeconds.
  DirFindTest() : tz_("UTC") {}
  void SetUp() override {
    dir_.Write("NODELIST.100", "abc");
    dir_.Write("nodelist.101", "abcdefg");
    dir_.Write("NodeList.1234", "x");
    dir_.Write("NODELIST", "no extension");
    dir_.Write("Other.txt", "");
    dir_.Write("a.b", "12");
    MakeDirs(dir_ / "NODELIST.DIR");
    dir_.Write("Sub/Inner.Ndl", "inner");
  }
  ScopedTz tz_;
  TempDir dir_;
};

struct PatternCase {
  const char* pattern;  // relative to the temp dir
  std::vector<std::string> want;
};

TEST_F(DirFindTest, PatternsMatchWithoutRegardToCaseInByteOrder) {
  const PatternCase cases[] = {
      {"nodelist.???", {"NODELIST.100", "NODELIST.DIR", "nodelist.101"}},
      {"NODELIST.???", {"NODELIST.100", "NODELIST.DIR", "nodelist.101"}},
      {"NODELIST.1??", {"NODELIST.100", "nodelist.101"}},
      {"nodelist.*", {"NODELIST.100", "NODELIST.DIR", "NodeList.1234", "nodelist.101"}},
      {"*", {"NODELIST", "NODELIST.100", "NODELIST.DIR", "NodeList.1234", "Other.txt", "Sub", "a.b",
             "nodelist.101"}},
      {"*.TXT", {"Other.txt"}},
      {"?.?", {"a.b"}},
      {"*1", {"nodelist.101"}},
      {"*1*", {"NODELIST.100", "NodeList.1234", "nodelist.101"}},
      {"n*t", {"NODELIST"}},
      {"nodelist", {"NODELIST"}},
      {"NodeList.1234", {"NodeList.1234"}},
      {"sub/*.ndl", {"Inner.Ndl"}},
      {"SUB/INNER.NDL", {"Inner.Ndl"}},
      {"nodelist.10", {}},
      {"*.xyz", {}},
      {"missing/*", {}},
  };
  for (const PatternCase& c : cases) {
    EXPECT_EQ(NamesOf(FindAll(dir_ / c.pattern)), c.want) << c.pattern;
  }
}

TEST_F(DirFindTest, SizesAndDirectories) {
  const std::vector<Found> found = FindAll(dir_ / "*");
  std::vector<std::pair<std::string, uint32_t>> sizes;
  for (const Found& f : found) sizes.emplace_back(f.name, f.cbSize);
  // Folders report size 0, just as the empty Other.txt does, so the size cannot tell them apart.
  const std::vector<std::pair<std::string, uint32_t>> want = {
      {"NODELIST", 12}, {"NODELIST.100", 3}, {"NODELIST.DIR", 0}, {"NodeList.1234", 1},
      {"Other.txt", 0}, {"Sub", 0},           {"a.b", 2},          {"nodelist.101", 7}};
  EXPECT_EQ(sizes, want);
}

TEST_F(DirFindTest, NothingFoundLeavesAClearedRecord) {
  DirFindRecord rec;
  // Filled with a nonzero pattern so that the zeros checked below must have been written by the
  // failed search.
  std::memset(&rec, 0x5A, sizeof rec);
  EXPECT_EQ(DirFindFirst((dir_ / "*.none").c_str(), &rec), 0);
  EXPECT_EQ(rec.szName[0], '\0');
  EXPECT_EQ(rec.cbSize, 0u);
  EXPECT_EQ(rec.wDate, 0);
  EXPECT_EQ(rec.wTime, 0);
  EXPECT_EQ(DirFindNext(&rec), 0);
}

TEST_F(DirFindTest, AbandonedSearchIsReleased) {
  DirFindRecord rec;
  ASSERT_EQ(DirFindFirst((dir_ / "*").c_str(), &rec), 1);
  EXPECT_EQ(std::string(rec.szName), "NODELIST");
  ASSERT_EQ(DirFindNext(&rec), 1);
  EXPECT_EQ(std::string(rec.szName), "NODELIST.100");
  // Entries are still left at this point, so the 0 from the next call comes from the close and not
  // from reaching the end.
  DirFindClose(&rec);
  EXPECT_EQ(DirFindNext(&rec), 0);
}

struct TimeCase {
  const char* what;
  long long mtime;
  uint16_t wDate;
  uint16_t wTime;
};

TEST_F(DirFindTest, LastWriteTimeInDosFormClampedToItsRange) {
  // The limits follow from the packing: 0x0021 is year 0, month 1, day 1, and 0xFF9F is year 127,
  // month 12, day 31. 0xBF7D is 23:59 with 29 two-second steps, that is 23:59:58. Times outside
  // the range take the nearer limit, date and time together.
  const TimeCase cases[] = {
      {"odd seconds round down", UtcSeconds(2021, 3, 4, 12, 34, 41), DosDate(2021, 3, 4), DosTime(12, 34, 40)},
      {"even seconds", UtcSeconds(2021, 3, 4, 12, 34, 40), DosDate(2021, 3, 4), DosTime(12, 34, 40)},
      {"first DOS second", UtcSeconds(1980, 1, 1, 0, 0, 0), 0x0021, 0x0000},
      {"before 1980", UtcSeconds(1979, 12, 31, 23, 59, 59), 0x0021, 0x0000},
      {"epoch", 0, 0x0021, 0x0000},
      {"last DOS second", UtcSeconds(2107, 12, 31, 23, 59, 59), 0xFF9F, 0xBF7D},
      {"after 2107", UtcSeconds(2108, 1, 1, 0, 0, 0), 0xFF9F, 0xBF7D},
      {"end of a leap day", UtcSeconds(2024, 2, 29, 23, 59, 58), DosDate(2024, 2, 29), DosTime(23, 59, 58)},
  };
  for (const TimeCase& c : cases) {
    dir_.SetMtime("NODELIST.100", c.mtime);
    // Reads the time back first, so that a file system unable to store it is reported as such and
    // not as a wrong conversion. The remaining cases still run.
    if (MtimeOf(dir_ / "NODELIST.100") != c.mtime) {
      ADD_FAILURE() << c.what << ": the file system did not keep the time";
      continue;
    }
    const std::vector<Found> found = FindAll(dir_ / "NODELIST.100");
    // Must end the test on failure, since found[0] is read next.
    ASSERT_EQ(found.size(), 1u) << c.what;
    EXPECT_EQ(found[0].wDate, c.wDate) << c.what;
    EXPECT_EQ(found[0].wTime, c.wTime) << c.what;
  }
}

// The offset of the local time rule in force at the file's own time applies,
// whatever the rule is at the time of the search.
// Windows, like its "dir", applies the offset in force now instead.
TEST_F(DirFindTest, LocalTimeRuleAtTheFilesTime) {
  ONLY_ON_POSIX("Windows converts file times with the offset from UTC in force now, as \"dir\" does");
  // In a TZ string the offset counts westward, so CET-1 is one hour ahead of UTC; summer time adds
  // another from the last Sunday of March to that of October. 10:00 UTC thus becomes 11:00 in
  // January and 12:00 in July. This object is destroyed before the fixture's tz_, so UTC returns
  // first and the original zone after it.
  ScopedTz cet("CET-1CEST,M3.5.0,M10.5.0/3");
  const TimeCase cases[] = {
      {"winter", UtcSeconds(2021, 1, 15, 10, 0, 0), DosDate(2021, 1, 15), DosTime(11, 0, 0)},
      {"summer", UtcSeconds(2021, 7, 15, 10, 0, 0), DosDate(2021, 7, 15), DosTime(12, 0, 0)},
      {"across midnight", UtcSeconds(2021, 12, 31, 23, 30, 0), DosDate(2022, 1, 1), DosTime(0, 30, 0)},
  };
  for (const TimeCase& c : cases) {
    dir_.SetMtime("nodelist.101", c.mtime);
    const std::vector<Found> found = FindAll(dir_ / "NODELIST.101");
    ASSERT_EQ(found.size(), 1u) << c.what;
    EXPECT_EQ(found[0].wDate, c.wDate) << c.what;
    EXPECT_EQ(found[0].wTime, c.wTime) << c.what;
  }
}

TEST(TimeToDosDateTime, SameTwoSecondStepGivesEqualValues) {
  ScopedTz tz("UTC");
  uint16_t d1, t1, d2, t2;
  // Seconds 10 and 11 both halve to 5.
  TimeToDosDateTime(static_cast<time_t>(UtcSeconds(2000, 6, 1, 8, 0, 10)), &d1, &t1);
  TimeToDosDateTime(static_cast<time_t>(UtcSeconds(2000, 6, 1, 8, 0, 11)), &d2, &t2);
  EXPECT_EQ(d1, d2);
  EXPECT_EQ(t1, t2);
  EXPECT_EQ(CompareDosDateTime(&d1, &t1, &d2, &t2), 0);
}

struct CompareCase {
  const char* what;
  uint16_t date1, time1, date2, time2;
  int want;  // exact value: the difference of the first differing field
};

TEST(CompareDosDateTime, FirstDifferingFieldDecides) {
  // Fields are compared from the year down to the two-second step, and the result is in units of
  // the deciding field: March 31 against May 1 gives -2 whatever the days, and 3:10:02 against
  // 3:10:00 gives 1, not 2. The last two rows need unsigned dates: 0xFE21 >> 9 is 127, while a
  // sign-extended shift would make the year -1.
  const CompareCase cases[] = {
      {"equal", DosDate(2020, 5, 6), DosTime(7, 8, 10), DosDate(2020, 5, 6), DosTime(7, 8, 10), 0},
      {"one day later, earlier time", DosDate(2020, 5, 7), DosTime(1, 0, 0), DosDate(2020, 5, 6),
       DosTime(23, 59, 58), 1},
      {"one day earlier, later time", DosDate(2020, 5, 6), DosTime(23, 0, 0), DosDate(2020, 5, 7),
       DosTime(0, 0, 0), -1},
      {"next year, earlier month", DosDate(2021, 1, 1), 0, DosDate(2020, 12, 31), 0, 1},
      {"months two apart", DosDate(2020, 3, 31), 0, DosDate(2020, 5, 1), 0, -2},
      {"days apart", DosDate(2020, 3, 20), 0, DosDate(2020, 3, 5), 0, 15},
      {"hours apart", DosDate(2020, 3, 5), DosTime(23, 0, 0), DosDate(2020, 3, 5), DosTime(3, 59, 58), 20},
      {"minutes apart", DosDate(2020, 3, 5), DosTime(3, 10, 0), DosDate(2020, 3, 5), DosTime(3, 40, 0), -30},
      {"two seconds apart", DosDate(2020, 3, 5), DosTime(3, 10, 2), DosDate(2020, 3, 5), DosTime(3, 10, 0), 1},
      {"top year against bottom", 0xFF9F, 0, 0x0021, 0, 127},
      {"unsigned fields", 0xFE21, 0, 0x0021, 0, 127},
  };
  for (const CompareCase& c : cases) {
    EXPECT_EQ(CompareDosDateTime(&c.date1, &c.time1, &c.date2, &c.time2), c.want) << c.what;
  }
}

}  // namespace
