// Completing paths (separators, "." and "..", limits, drive letters) and
// resolving the letter case of each component against the disk.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e_harness.h"
#include "util/platform/case_path.h"
#include "util/full_path.h"

namespace {

// Runs a test from inside a directory and goes back afterwards.
class InDirectory {
 public:
  explicit InDirectory(const std::string& path) {
    std::error_code ec;
    old_ = std::filesystem::current_path(ec);
    std::filesystem::current_path(path, ec);
    if (ec) ADD_FAILURE() << "chdir " << path;
  }
  ~InDirectory() {
    std::error_code ec;
    if (!old_.empty()) std::filesystem::current_path(old_, ec);
    if (ec) ADD_FAILURE() << "chdir back";
  }
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

 private:
  std::filesystem::path old_;
};

std::string Upper(std::string s) {
  for (char& ch : s) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return s;
}

std::string Replace(std::string s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
    s.replace(at, from.size(), to);
  }
  return s;
}

// GetFullPath into an exactly 260-byte heap buffer, so that a write past it
// is caught; "<failed>" when it fails, after checking that the buffer was
// left alone.
std::string Full(const std::string& path) {
  std::vector<char> dest(260, '#');
  dest[259] = '\0';
  const std::vector<char> before = dest;
  if (!GetFullPath(dest.data(), path.c_str())) {
    EXPECT_EQ(dest, before) << "a failed completion leaves the buffer alone";
    return "<failed>";
  }
  return std::string(dest.data());
}

// ---------------------------------------------------------------------------
// GetFullPath

TEST(FullPath, ResolvesSeparatorsDotsAndTheCurrentDirectory) {
  ONLY_ON_POSIX("Windows completes paths with GetFullPathNameA (WindowsFullPath below)");
  TempDir dir;
  dir.Write("a/b/.keep", "");
  const std::string real = RealPath(dir.Path());
  InDirectory in(dir / "a/b");
  // @ stands for the current directory, ^ for its parent.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/x/y", "/x/y"},
      {"\\x\\y", "/x/y"},
      {"/x\\y/z", "/x/y/z"},
      {"x\\y/z", "@/x/y/z"},
      {"name.ext", "@/name.ext"},
      {"/x/./y/../z", "/x/z"},
      {"/x/.", "/x"},
      {"/x/..", "/"},
      {"/..", "/"},
      {"/../../x", "/x"},
      {"\\..\\", "/"},
      {"//x///y", "/x/y"},
      {"\\\\server\\share\\f", "/server/share/f"},
      {"/x/y/", "/x/y/"},
      {"x\\", "@/x/"},
      {"/", "/"},
      {"\\", "/"},
      {".", "@"},
      {"./", "@/"},
      {"..", "^"},
      {"../c", "^/c"},
      {"..\\..\\b\\..", real},
      {"/AbC/dEf.Txt", "/AbC/dEf.Txt"},  // letter case is not changed
      {"x/c:d", "@/x/c:d"},              // a colon elsewhere is an ordinary character
      {"1:x", "@/1:x"},                  // only a letter makes a drive
  };
  for (const auto& [input, expectRaw] : cases) {
    SCOPED_TRACE(input);
    std::string expect = expectRaw;
    if (!expect.empty() && expect[0] == '@') expect = JoinPath(real, "a/b") + expect.substr(1);
    if (!expect.empty() && expect[0] == '^') expect = JoinPath(real, "a") + expect.substr(1);
    EXPECT_EQ(Full(input), expect);
  }
}

TEST(FullPath, FailsOnEmptyPathsDriveLettersAndLongResults) {
  ONLY_ON_POSIX("drive letters make full paths on Windows (WindowsFullPath below)");
  TempDir dir;
  const std::string real = RealPath(dir.Path());
  InDirectory in(dir.Path());
  const size_t cwdLength = real.size() + 1;  // with its separator
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "<failed>"},
      {"X:", "<failed>"},
      {"x:", "<failed>"},
      {"C:\\x", "<failed>"},
      {"c:/x", "<failed>"},
      {"d:rel", "<failed>"},
      // The limit is on the completed path: 258 characters at most.
      {"/" + std::string(257, 'p'), "/" + std::string(257, 'p')},
      {"/" + std::string(258, 'p'), "<failed>"},
      {std::string(258 - cwdLength, 'r'), JoinPath(real, "") + std::string(258 - cwdLength, 'r')},
      {std::string(259 - cwdLength, 'r'), "<failed>"},
      {"/" + std::string(300, 'p'), "<failed>"},
      // A long input whose completed form is short is fine.
      {"/" + Replace(std::string(60, '*'), "*", "a/../") + "b", "/b"},
      {"/x" + std::string(300, '/') + "y", "/x/y"},
  };
  for (const auto& [input, expect] : cases) {
    SCOPED_TRACE(input.size() > 40 ? std::to_string(input.size()) + " characters" : input);
    EXPECT_EQ(Full(input), expect);
  }
}

TEST(FullPath, WorksInPlace) {
  ONLY_ON_POSIX("the POSIX limit case; WindowsFullPath covers Windows");
  TempDir dir;
  const std::string real = RealPath(dir.Path());
  InDirectory in(dir.Path());
  std::vector<char> buf(260, '\0');
  std::snprintf(buf.data(), buf.size(), "%s", "x\\..\\y\\.\\Z.NDX");
  ASSERT_EQ(GetFullPath(buf.data(), buf.data()), 1);
  EXPECT_EQ(std::string(buf.data()), JoinPath(real, "y/Z.NDX"));

  const std::string tooLong(255, 'q');
  std::snprintf(buf.data(), buf.size(), "%s", tooLong.c_str());
  EXPECT_EQ(GetFullPath(buf.data(), buf.data()), 0);
  EXPECT_EQ(std::string(buf.data()), tooLong);
}

TEST(FullPath, ProgramPathIsTheRunningFile) {
  std::vector<char> buf(260, '\0');
  ASSERT_EQ(GetProgramPath(buf.data()), 1);
  EXPECT_EQ(std::string(buf.data()), RunningProgramPath());
  EXPECT_EQ(GetProgramPath(nullptr), 1);
}

// ---------------------------------------------------------------------------
// ResolveCasePath

class CasePath : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* f : {"Data/File.txt", "Data/sub/deep.TXT", "Mixed/Abc", "Mixed/abc", "Exact/ABC",
                          "Exact/Abc", "Exact/abc", "\xA0\xE5.txt"}) {
      dir_.Write(f, f);
    }
    real_ = RealPath(dir_.Path());
  }
  TempDir dir_;
  std::string real_;
};

TEST_F(CasePath, EachComponentIsResolvedAgainstTheDisk) {
  ONLY_ON_POSIX("Windows file names ignore letter case by themselves; paths are used as given");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"DATA/FILE.TXT", "Data/File.txt"},
      {"DATA\\SUB\\DEEP.TXT", "Data/sub/deep.TXT"},
      {"Data/File.txt", "Data/File.txt"},
      // The exact name wins when it exists...
      {"EXACT/ABC", "Exact/ABC"},
      {"EXACT/Abc", "Exact/Abc"},
      {"EXACT/abc", "Exact/abc"},
      // ...otherwise the first name in byte order that matches.
      {"EXACT/aBC", "Exact/ABC"},
      {"MIXED/ABC", "Mixed/Abc"},
      // Upper-casing through the code page 866 map: Cyrillic small letters match.
      {"\x80\x95.TXT", "\xA0\xE5.txt"},
      // A name that does not exist stays as given, in the resolved directory.
      {"DATA/NEW.TXT", "Data/NEW.TXT"},
      {"NOPE/SUB/FILE.TXT", "NOPE/SUB/FILE.TXT"},
      {"NOPE/DATA", "NOPE/DATA"},
      // A path that exists as written is itself, separators and all...
      {"Exact/abc", "Exact/abc"},
      {"Data/./sub/", "Data/./sub/"},
      // ...unless written with separators the walk rewrites.
      {"Data//File.txt", "Data/File.txt"},
  };
  for (const auto& [input, expect] : cases) {
    SCOPED_TRACE(input);
    EXPECT_EQ(ResolveCasePath((real_ + "/" + input).c_str()), real_ + "/" + expect);
  }
  // The directories above the test directory are resolved the same way.
  EXPECT_EQ(ResolveCasePath((Upper(real_) + "/DATA/FILE.TXT").c_str()), real_ + "/Data/File.txt");
}

TEST_F(CasePath, RelativePathsAreResolvedFromTheCurrentDirectory) {
  ONLY_ON_POSIX("Windows file names ignore letter case by themselves; paths are used as given");
  InDirectory in(dir_.Path());
  EXPECT_EQ(ResolveCasePath("DATA/FILE.TXT"), "Data/File.txt");
  EXPECT_EQ(ResolveCasePath("MIXED/ABC"), "Mixed/Abc");
  EXPECT_EQ(ResolveCasePath("NEW.TXT"), "NEW.TXT");
}

TEST_F(CasePath, ExistenceIgnoresLetterCase) {
  EXPECT_TRUE(PathExists((JoinPath(real_, "DATA/FILE.TXT")).c_str()));
  EXPECT_TRUE(PathExists((JoinPath(real_, "DATA")).c_str()));
  EXPECT_TRUE(PathExists((JoinPath(Upper(real_), "MIXED/ABC")).c_str()));
  EXPECT_FALSE(PathExists((JoinPath(real_, "DATA/NEW.TXT")).c_str()));
  EXPECT_FALSE(PathExists((JoinPath(real_, "NOPE/FILE.TXT")).c_str()));
}

TEST_F(CasePath, WindowsUsesPathsAsGiven) {
  ONLY_ON_WINDOWS("POSIX resolves each component against the disk");
  for (const char* path : {"DATA\\FILE.TXT", "data/file.txt", "C:\\NOPE\\X", "\\\\server\\share\\f"}) {
    EXPECT_EQ(ResolveCasePath(path), path);
  }
  EXPECT_TRUE(PathExists(JoinPath(Upper(real_), "MIXED\\ABC").c_str()));
}

// Drive letters, UNC paths and "\" as Windows gives them; the 258-character
// limit on the completed path.
TEST(WindowsFullPath, DriveLettersUncPathsAndTheLimit) {
  ONLY_ON_WINDOWS("drive letters and UNC paths are Windows paths");
  TempDir dir;
  dir.Write("a/b/.keep", "");
  const std::string real = RealPath(dir.Path());
  InDirectory in(dir / "a/b");
  const std::string drive = real.substr(0, 2);  // "C:"
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"c:\\fido\\nodelist.ndx", "c:\\fido\\nodelist.ndx"},
      {"D:/fido/NODELIST.NDX", "D:\\fido\\NODELIST.NDX"},
      {"c:\\fido\\..\\x\\.\\y", "c:\\x\\y"},
      {"\\\\server\\share\\f", "\\\\server\\share\\f"},
      {"\\x\\y", drive + "\\x\\y"},
      {"x\\y/z", JoinPath(real, "a/b/x/y/z")},
      {"..\\c", JoinPath(real, "a/c")},
      {"", "<failed>"},
      {"c:\\" + std::string(255, 'p'), "c:\\" + std::string(255, 'p')},
      {"c:\\" + std::string(256, 'p'), "<failed>"},
  };
  for (const auto& [input, expect] : cases) {
    SCOPED_TRACE(input.size() > 40 ? std::to_string(input.size()) + " characters" : input);
    EXPECT_EQ(Full(input), expect);
  }
  std::vector<char> buf(260, '\0');
  std::snprintf(buf.data(), buf.size(), "%s", "x\\..\\y\\.\\Z.NDX");
  ASSERT_EQ(GetFullPath(buf.data(), buf.data()), 1);
  EXPECT_EQ(std::string(buf.data()), JoinPath(real, "a/b/y/Z.NDX"));
}

}  // namespace
