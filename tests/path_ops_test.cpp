// Path splitting and merging, default extensions, upper-casing, padded copies
// and the white-space skip.
#include "util/path_ops.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "util/messages.h"

namespace {

// Fills its outputs with junk so that "every given output is set" shows.
struct SplitResult {
  char szDrive[PATH_DRIVE_SIZE];
  char szDir[PATH_COMPONENT_SIZE];
  char szName[PATH_COMPONENT_SIZE];
  char szExt[PATH_COMPONENT_SIZE];
  uint16_t bits;

  explicit SplitResult(const char* psz) {
    std::memset(szDrive, '#', sizeof szDrive);
    std::memset(szDir, '#', sizeof szDir);
    std::memset(szName, '#', sizeof szName);
    std::memset(szExt, '#', sizeof szExt);
    bits = SplitPath(psz, szDrive, szDir, szName, szExt);
  }
};

struct SplitRow {
  const char* pszPath;
  const char* pszDrive;
  const char* pszDir;
  const char* pszName;
  const char* pszExt;
  uint16_t bits;
};

void PrintTo(const SplitRow& row, std::ostream* os) { *os << '"' << row.pszPath << '"'; }

class SplitPathTable : public testing::TestWithParam<SplitRow> {};

TEST_P(SplitPathTable, GivesComponentsAndBits) {
  const SplitRow& row = GetParam();
  const SplitResult split(row.pszPath);
  EXPECT_STREQ(split.szDrive, row.pszDrive);
  EXPECT_STREQ(split.szDir, row.pszDir);
  EXPECT_STREQ(split.szName, row.pszName);
  EXPECT_STREQ(split.szExt, row.pszExt);
  EXPECT_EQ(split.bits, row.bits);
}

TEST_P(SplitPathTable, SameBitsWithoutOutputs) {
  const SplitRow& row = GetParam();
  EXPECT_EQ(SplitPath(row.pszPath, nullptr, nullptr, nullptr, nullptr), row.bits);
  // One output alone gets the same text as with all four.
  char szName[PATH_COMPONENT_SIZE] = "junk";
  EXPECT_EQ(SplitPath(row.pszPath, nullptr, nullptr, szName, nullptr), row.bits);
  EXPECT_STREQ(szName, row.pszName);
}

// Merging the parts gives the path back wherever the directory ends in a
// separator (the other directories get a backslash, see AddDefaultExtTable).
TEST_P(SplitPathTable, MergeRebuildsThePath) {
  const SplitRow& row = GetParam();
  const size_t cchDir = std::strlen(row.pszDir);
  if (cchDir != 0 && row.pszDir[cchDir - 1] != '\\' && row.pszDir[cchDir - 1] != '/') return;
  const SplitResult split(row.pszPath);
  char szOut[300];
  MergePath(szOut, split.szDrive, split.szDir, split.szName, split.szExt);
  std::string expected = row.pszPath;
  expected.erase(0, expected.find_first_not_of(' ') == std::string::npos
                        ? expected.size()
                        : expected.find_first_not_of(' '));
  EXPECT_EQ(std::string(szOut), expected);
}

const SplitRow kSplitRows[] = {
    {"D:\\FIDO\\NODELIST.123", "D:", "\\FIDO\\", "NODELIST", ".123", 0x1E},
    {"NODELIST", "", "", "NODELIST", "", 0x04},
    {"NODELIST.", "", "", "NODELIST", ".", 0x06},
    {"A.B.C", "", "", "A.B", ".C", 0x06},
    {"*.*", "", "", "*", ".*", 0x07},
    {"D:\\FIDO\\", "D:", "\\FIDO\\", "", "", 0x18},
    {"D:NAME.EXT", "D:", "", "NAME", ".EXT", 0x16},
    {"D:", "D:", "", "", "", 0x10},
    {"X:Y:Z", "X:", "", "Y:Z", "", 0x14},
    {"DIR\\..", "", "DIR\\", ".", ".", 0x0E},
    {"AB:.", "", "AB:.", "", "", 0x08},
    {"\\\\SERVER\\SHARE\\F.X", "", "\\\\SERVER\\SHARE\\", "F", ".X", 0x2E},
    {"\\\\S\\F", "", "\\\\S\\", "F", "", 0x2C},
    {"\\\\F", "", "\\\\", "F", "", 0x0C},
    {"DIR/SUB/F", "", "DIR/SUB/", "F", "", 0x0C},
    {"D*R\\F", "", "D*R\\", "F", "", 0x0C},
    {"   X.Y", "", "", "X", ".Y", 0x06},
    {"", "", "", "", "", 0},
    // Further cases of the same rules.
    {"AB:..", "", "AB:..", "", "", 0x08},          // a colon and two final dots
    {"D:.", "D:", "", "", ".", 0x12},              // the drive colon does not make a directory
    {"D:..", "D:", "", ".", ".", 0x16},
    {"AB:X.", "", "", "AB:X", ".", 0x06},          // the dot does not directly follow the colon
    {"\\", "", "\\", "", "", 0x08},
    {"/F?.TXT", "", "/", "F?", ".TXT", 0x0F},      // wildcard in the name
    {"F.T?T", "", "", "F", ".T?T", 0x07},          // wildcard in the extension
    {"D:\\A.B\\F", "D:", "\\A.B\\", "F", "", 0x1C}, // a dot in the directory
    {"\\\\SERVER", "", "\\\\", "SERVER", "", 0x0C},
    {"\tX", "", "", "\tX", "", 0x04},              // only blanks are skipped
    {"   ", "", "", "", "", 0},
    {":", "", "", ":", "", 0x04},
};

INSTANTIATE_TEST_SUITE_P(PathOps, SplitPathTable, testing::ValuesIn(kSplitRows));

TEST(PathOpsSplit, NullPathGivesEmptyComponents) {
  const SplitResult split(nullptr);
  EXPECT_EQ(split.bits, 0);
  EXPECT_STREQ(split.szDrive, "");
  EXPECT_STREQ(split.szDir, "");
  EXPECT_STREQ(split.szName, "");
  EXPECT_STREQ(split.szExt, "");
}

TEST(PathOpsSplit, DoesNotChangeItsInput) {
  char szPath[] = "  D:\\FIDO\\NODELIST.123";
  const std::string before = szPath;
  SplitResult split(szPath);
  EXPECT_EQ(std::string(szPath), before);
}

// Output buffers of exactly the documented sizes on the heap, so that the
// sanitizer sees any byte written past them.
struct ExactBuffers {
  std::unique_ptr<char[]> drive{new char[PATH_DRIVE_SIZE]};
  std::unique_ptr<char[]> dir{new char[PATH_COMPONENT_SIZE]};
  std::unique_ptr<char[]> name{new char[PATH_COMPONENT_SIZE]};
  std::unique_ptr<char[]> ext{new char[PATH_COMPONENT_SIZE]};

  uint16_t Split(const std::string& path) {
    return SplitPath(path.c_str(), drive.get(), dir.get(), name.get(), ext.get());
  }
};

TEST(PathOpsLimits, NameLongerThanAComponentIsCut) {
  ExactBuffers out;
  const uint16_t bits = out.Split("D:\\" + std::string(300, 'N'));
  EXPECT_EQ(bits, SPLIT_DRIVE | SPLIT_DIRECTORY | SPLIT_NAME);
  EXPECT_STREQ(out.drive.get(), "D:");
  EXPECT_STREQ(out.dir.get(), "\\");
  EXPECT_EQ(std::string(out.name.get()), std::string(255, 'N'));
}

TEST(PathOpsLimits, OnlyTheFirst260CharactersAfterBlanksCount) {
  ExactBuffers out;
  // 260 characters end with 'N'; the extension lies beyond them.
  const std::string path = "    \\" + std::string(259, 'N') + ".EXT";
  const uint16_t bits = out.Split(path);
  EXPECT_EQ(bits, SPLIT_DIRECTORY | SPLIT_NAME);
  EXPECT_STREQ(out.ext.get(), "");
  EXPECT_EQ(std::string(out.name.get()), std::string(255, 'N'));

  // The cut falls inside the extension.
  const std::string path2 = std::string(250, 'N') + ".EXTENSION-TEXT";
  out.Split(path2);
  EXPECT_EQ(std::string(out.name.get()), std::string(250, 'N'));
  EXPECT_STREQ(out.ext.get(), ".EXTENSION");
}

TEST(PathOpsLimits, LongDirectoryAndExtensionAreCut) {
  ExactBuffers out;
  std::string dir(259, 'D');  // a backslash, 257 D and a backslash
  dir.front() = dir.back() = '\\';
  uint16_t bits = out.Split(dir + "F");
  EXPECT_EQ(bits, SPLIT_DIRECTORY | SPLIT_NAME);
  EXPECT_EQ(std::string(out.dir.get()), dir.substr(0, 255));
  EXPECT_STREQ(out.name.get(), "F");

  std::string ext(401, 'E');  // a dot and 400 E
  ext.front() = '.';
  bits = out.Split(ext);
  EXPECT_EQ(bits, SPLIT_EXTENSION);
  EXPECT_EQ(std::string(out.ext.get()), ext.substr(0, 255));
  EXPECT_STREQ(out.name.get(), "");

  // A directory made by the dot rule, as long as the working copy allows.
  bits = out.Split("AB:" + std::string(300, '.'));
  EXPECT_EQ(bits, SPLIT_EXTENSION | SPLIT_NAME);  // many dots: not the "X:." form
  EXPECT_EQ(std::string(out.ext.get()), ".");
  EXPECT_EQ(std::string(out.name.get()).size(), 255u);
}

TEST(PathOpsLimits, UncPathAtTheLimit) {
  ExactBuffers out;
  const std::string path = "\\\\" + std::string(200, 'S') + "\\" + std::string(100, 'H') + "\\F";
  const uint16_t bits = out.Split(path);
  // The working copy ends inside the share name, which becomes the file name.
  EXPECT_EQ(bits, SPLIT_UNC | SPLIT_DIRECTORY | SPLIT_NAME);
  EXPECT_EQ(std::string(out.dir.get()), "\\\\" + std::string(200, 'S') + "\\");
  EXPECT_EQ(std::string(out.name.get()), std::string(57, 'H'));
}

TEST(PathOpsMerge, JoinsComponents) {
  char szOut[300];
  MergePath(szOut, "D:", "\\FIDO", "X", ".Y");
  EXPECT_STREQ(szOut, "D:\\FIDO\\X.Y");
  MergePath(szOut, nullptr, "\\FIDO/", "X", nullptr);
  EXPECT_STREQ(szOut, "\\FIDO/X");
  MergePath(szOut, nullptr, nullptr, nullptr, nullptr);
  EXPECT_STREQ(szOut, "");
  MergePath(szOut, "", "", "", "");
  EXPECT_STREQ(szOut, "");
  // Only the drive letter is taken from the drive text.
  MergePath(szOut, "E:\\IGNORED", nullptr, "N", "");
  EXPECT_STREQ(szOut, "E:N");
  MergePath(szOut, "D", "AB:.", nullptr, ".CFG");
  EXPECT_STREQ(szOut, "D:AB:.\\.CFG");
}

TEST(PathOpsMerge, WritesExactlyTheJoinedText) {
  const std::string name(255, 'N');
  const std::string dir = '\\' + std::string(254, 'D');
  const std::string expected = "D:" + dir + "\\" + name + ".X";
  std::unique_ptr<char[]> out(new char[expected.size() + 1]);
  MergePath(out.get(), "D:", dir.c_str(), name.c_str(), ".X");
  EXPECT_EQ(std::string(out.get()), expected);
}

class PathOpsReport : public testing::Test {
 protected:
};

struct DefaultExtRow {
  const char* pszPath;
  const char* pszExt;
  const char* pszResult;
};

TEST_F(PathOpsReport, AddDefaultExtTable) {
  const DefaultExtRow rows[] = {
      {"zeduzuv", ".CFG", "zeduzuv.CFG"},
      {"ZEDUZUV.TXT", ".CFG", "ZEDUZUV.TXT"},
      {"NODELIST.", ".CFG", "NODELIST."},
      {"D:\\FIDO\\", ".LOG", "D:\\FIDO\\.LOG"},
      {"   X", ".LOG", "X.LOG"},
      {"AB:.", ".CFG", "AB:.\\.CFG"},
      {"D:NAME", ".NDX", "D:NAME.NDX"},
      {"\\\\SERVER\\SHARE\\F", ".NDX", "\\\\SERVER\\SHARE\\F.NDX"},
      {"DIR.X\\F", ".LOG", "DIR.X\\F.LOG"},
      {"", ".CFG", ".CFG"},
  };
  testing::internal::CaptureStdout();
  for (const DefaultExtRow& row : rows) {
    char szPath[300];
    std::strcpy(szPath, row.pszPath);
    AddDefaultExt(szPath, row.pszExt);
    EXPECT_STREQ(szPath, row.pszResult) << "path \"" << row.pszPath << '"';
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// The name a new file takes: the last component as written, the default
// extension in the name's own case.
TEST(PathOpsWrittenName, KeepsTheSpellingAndMatchesTheExtension) {
  struct Case {
    const char* path;
    uint32_t cch;  // characters of path taken
    const char* name;
  };
  const Case cases[] = {
      {"/var/log/fido/zeduzuv.log", 25, "zeduzuv.log"},
      {"/Fido/zeduzuv", 13, "zeduzuv.ndx"},
      {"fido\\Nodes", 11, "Nodes.NDX"},
      {"ZEDUZUV", 7, "ZEDUZUV.NDX"},
      {"idx.Dat", 7, "idx.Dat"},
      {"nodes-2024", 10, "nodes-2024.ndx"},
      {"idx.ndx 5", 7, "idx.ndx"},  // only the characters given
      {"dir/", 4, ".ndx"},
      {"", 0, ".ndx"},
  };
  for (const Case& c : cases) {
    char sz[PATH_WORK_SIZE];
    std::memset(sz, '#', sizeof sz);
    WrittenFileName(sz, c.path, c.cch, ".NDX");
    EXPECT_STREQ(sz, c.name) << c.path;
  }
}

TEST(PathOpsLimits, AddDefaultExtStaysWithinInputPlusExtension) {
  // 259 characters without an extension: the result needs 259 + 4 + 1 bytes.
  const std::string path = "D:\\" + std::string(200, 'D') + "\\" + std::string(55, 'N');
  ASSERT_EQ(path.size(), 259u);
  std::unique_ptr<char[]> buf(new char[path.size() + 4 + 1]);
  std::strcpy(buf.get(), path.c_str());
  AddDefaultExt(buf.get(), ".CFG");
  EXPECT_EQ(std::string(buf.get()), path + ".CFG");

  // A 400-character name keeps its first 255 characters.
  const std::string longName(400, 'N');
  std::unique_ptr<char[]> buf2(new char[longName.size() + 1]);
  std::strcpy(buf2.get(), longName.c_str());
  AddDefaultExt(buf2.get(), ".CFG");
  EXPECT_EQ(std::string(buf2.get()), std::string(255, 'N') + ".CFG");
}

TEST_F(PathOpsReport, AddDefaultExtNullPathIsReported) {
  testing::internal::CaptureStdout();
  AddDefaultExt(nullptr, ".CFG");
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.rfind("\a! Assertion failed: psz != NULL, file ZYLN-UTI, line ", 0), 0u) << out;
  EXPECT_EQ(out.back(), '\n');
}

TEST_F(PathOpsReport, AddDefaultExtNullExtensionKeepsAPathWithOne) {
  char szPath[300] = "  D:\\FIDO\\NODELIST.123";
  testing::internal::CaptureStdout();
  AddDefaultExt(szPath, nullptr);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("! Assertion failed: pszExt != NULL, file ZYLN-UTI, line "),
            std::string::npos);
  EXPECT_STREQ(szPath, "D:\\FIDO\\NODELIST.123");
}

TEST(PathOpsDeathTest, AddDefaultExtNullExtensionEndsTheRunWhenNeeded) {
  char szPath[300] = "NODELIST";
  EXPECT_EXIT(AddDefaultExt(szPath, nullptr), testing::ExitedWithCode(1),
              "ZYLN-UTI\\(.+\\): x_strcpy: psz2 == NULL");
}

TEST(PathOpsUpcase, UsesTheCodePageTable) {
  char sz[] = "d:\\fido\\nodelist.a1\xA0\xE5\xF1\xF0\xB3-_~";
  UpcaseString(sz);
  EXPECT_STREQ(sz, "D:\\FIDO\\NODELIST.A1\x80\x95\xF0\xF0\xB3-_~");
  UpcaseString(nullptr);  // allowed, nothing happens
  char szEmpty[] = "";
  UpcaseString(szEmpty);
  EXPECT_STREQ(szEmpty, "");
}

// A field of cb bytes followed by guard bytes.
struct PaddedField {
  std::vector<char> bytes;
  uint32_t cb;
  explicit PaddedField(uint32_t cbField) : bytes(cbField + 4, '#'), cb(cbField) {}
  std::string Field() const { return std::string(bytes.data(), cb); }
  std::string Guard() const { return std::string(bytes.data() + cb, 4); }
};

TEST(PathOpsCopyPadded, FillsTheField) {
  struct Row {
    const char* psz;
    uint32_t cb;
    std::string field;
    uint32_t result;
  };
  const Row rows[] = {
      {"ABC", 6, std::string("ABC\0\0\0", 6), 3},
      {"ABCDEF", 6, "ABCDEF", 6},
      {"ABCDEFGH", 6, "ABCDEF", 8},
      {nullptr, 6, std::string(6, '\0'), 0},
      {"", 3, std::string(3, '\0'), 0},
      {"ABC", 0, "", 3},
      {nullptr, 0, "", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.psz ? row.psz : "(null)");
    PaddedField field(row.cb);
    EXPECT_EQ(CopyPadded(field.bytes.data(), row.psz, row.cb), row.result);
    EXPECT_EQ(field.Field(), row.field);
    EXPECT_EQ(field.Guard(), "####");
  }
}

TEST(PathOpsCopyPadded, FullPathBufferIsNotTerminated) {
  const std::string path(300, 'P');
  std::unique_ptr<char[]> field(new char[260]);
  EXPECT_EQ(CopyPadded(field.get(), path.c_str(), 260), 300u);
  EXPECT_EQ(std::string(field.get(), 260), std::string(260, 'P'));
}

TEST(PathOpsDeathTest, CopyPaddedNullDestinationEndsTheRun) {
  EXPECT_EXIT(CopyPadded(nullptr, "ABC", 6), testing::ExitedWithCode(1),
              "ZYLN-UTI\\(.+\\): x_memcpy: p1 == NULL");
  EXPECT_EXIT(CopyPadded(nullptr, "ABCDEFGH", 6), testing::ExitedWithCode(1),
              "ZYLN-UTI\\(.+\\): x_memcpy: p1 == NULL");
  EXPECT_EXIT(CopyPadded(nullptr, nullptr, 6), testing::ExitedWithCode(1),
              "ZYLN-UTI\\(.+\\): x_memset: p == NULL");
}

TEST_F(PathOpsReport, CopyPaddedNullDestinationIsReportedFirst) {
  // With nothing to copy or fill the report is all that happens.
  testing::internal::CaptureStdout();
  EXPECT_EQ(CopyPadded(nullptr, nullptr, 0), 0u);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.rfind("\a! Assertion failed: pszDest != NULL, file ZYLN-UTI, line ", 0), 0u)
      << out;
}

TEST(PathOpsSkipSpace, StopsAtTheFirstOtherCharacter) {
  struct Row {
    const char* psz;
    size_t offset;
  };
  const Row rows[] = {
      {"\t \rX Y", 3}, {"   ", 3},     {"", 0},      {"X", 0},
      {"\n\v\fZ", 3},  {"\xFF" "A", 0},  // 0xFF (no-break space) is not white space
  };
  for (const Row& row : rows) {
    const char* pch = row.psz;
    const char ch = SkipSpace(&pch);
    EXPECT_EQ(pch, row.psz + row.offset) << '"' << row.psz << '"';
    EXPECT_EQ(ch, row.psz[row.offset]);
  }
  char sz[] = "  next";
  char* pch = sz;
  EXPECT_EQ(SkipSpace(&pch), 'n');
  EXPECT_EQ(pch, sz + 2);
}

TEST_F(PathOpsReport, SkipSpaceNullPositions) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(SkipSpace(static_cast<const char**>(nullptr)), '\0');
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.rfind("\a! Assertion failed: ppch != NULL, file ZYLN-UTI, line ", 0), 0u) << out;

  const char* pch = nullptr;
  testing::internal::CaptureStdout();
  EXPECT_EQ(SkipSpace(&pch), '\0');
  out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.rfind("\a! Assertion failed: *ppch != NULL, file ZYLN-UTI, line ", 0), 0u) << out;
  EXPECT_EQ(pch, nullptr);
}

}  // namespace
