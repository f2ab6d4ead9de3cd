// Checks that the example network in examples/ is what the demo needs:
// DOS text files (CR LF, a final Ctrl-Z), well-formed nodelist lines, header
// CRCs that match, and a configuration that names files that exist.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_harness.h"

namespace {

namespace fs = std::filesystem;

const fs::path kExamples = ZEDUZUV_EXAMPLES_DIR;

std::string ReadAll(const fs::path& path) {
  // Binary mode keeps CR LF and Ctrl-Z as they are on Windows too. A file that cannot be opened
  // reads as "".
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Upper(std::string s) {
  // The cast matters because toupper is undefined for negative values, which a plain char can
  // hold.
  for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return s;
}

std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    size_t comma = line.find(',', start);
    // Empty fields are kept: "a,,b" gives "a", "" and "b". Even an empty line yields one field, so
    // callers may use element 0 unchecked.
    fields.push_back(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return fields;
    start = comma + 1;
  }
}

bool AllDigits(const std::string& s) {
  // An empty string is no number. This is what rejects addresses with a missing part, such as
  // "2:/5" or "2:34/".
  if (s.empty()) return false;
  for (char ch : s) {
    if (ch < '0' || ch > '9') return false;
  }
  return true;
}

// A Boss address: zone:net/node or net/node.
bool IsBossAddress(const std::string& s) {
  // "2:34/5" is split into zone "2" and rest "34/5", then into "34" and "5". A second colon or a
  // point suffix such as ".1" ends up inside a part and fails the digit test.
  size_t colon = s.find(':');
  std::string rest = s;
  if (colon != std::string::npos) {
    if (!AllDigits(s.substr(0, colon))) return false;
    rest = s.substr(colon + 1);
  }
  size_t slash = rest.find('/');
  return slash != std::string::npos && AllDigits(rest.substr(0, slash)) && AllDigits(rest.substr(slash + 1));
}

// CRC-16, polynomial 0x1021, start 0: the number at the end of a nodelist's first line.
uint16_t Crc16(const std::string& data) {
  uint16_t crc = 0;
  for (unsigned char ch : data) {
    // Each byte enters at the top of the register. For a single byte 0x01 the value starts as
    // 0x0100, seven shifts make it 0x8000, and the eighth shifts that bit out and leaves 0x1021.
    crc = static_cast<uint16_t>(crc ^ (ch << 8));
    for (int bit = 0; bit < 8; ++bit) {
      crc = static_cast<uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    }
  }
  return crc;
}

// The entries of dir whose names equal name after upper-casing.
std::vector<fs::path> FindNoCase(const fs::path& dir, const std::string& name) {
  // Collects every match instead of the first, so the caller can also notice two files whose names
  // differ just in case.
  std::vector<fs::path> found;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
    if (Upper(e.path().filename().string()) == Upper(name)) found.push_back(e.path());
  }
  return found;
}

// Loads one example list, named by the test parameter, before each test. A failed assertion in
// SetUp keeps the test body from running, so the tests can rely on data_ holding at least four
// bytes.
class ExampleListTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    path_ = kExamples / GetParam();
    ASSERT_TRUE(fs::is_regular_file(path_)) << path_;
    data_ = ReadAll(path_);
    // The tests read the last byte and the two before it without checking the length again.
    ASSERT_GT(data_.size(), 3u);
  }

  // The lines before the Ctrl-Z, without their CR LF.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    // The last byte is dropped on the assumption that it is Ctrl-Z, which a test of its own
    // checks. Text after the last CR LF is not returned: "a\r\nb" and a Ctrl-Z give just "a".
    std::string body = data_.substr(0, data_.size() - 1);
    size_t start = 0;
    size_t end;
    while ((end = body.find("\r\n", start)) != std::string::npos) {
      lines.push_back(body.substr(start, end - start));
      start = end + 2;
    }
    return lines;
  }

  fs::path path_;
  std::string data_;
};

TEST_P(ExampleListTest, IsDosTextWithCrLfAndFinalCtrlZ) {
  EXPECT_EQ(data_.back(), '\x1a') << "the last byte must be Ctrl-Z";
  EXPECT_EQ(data_.substr(data_.size() - 3, 2), "\r\n") << "the Ctrl-Z must follow the last line end";
  // find returns the first Ctrl-Z, so being equal to the last index proves that there is no
  // earlier one.
  EXPECT_EQ(data_.find('\x1a'), data_.size() - 1) << "a Ctrl-Z before the end cuts the file short";
  // Stops before the last byte, which leaves out the Ctrl-Z and keeps data_[i + 1] in range.
  for (size_t i = 0; i + 1 < data_.size(); ++i) {
    unsigned char ch = static_cast<unsigned char>(data_[i]);
    if (ch == '\n') {
      ASSERT_TRUE(i > 0 && data_[i - 1] == '\r') << "bare LF at byte " << i;
    } else if (ch == '\r') {
      ASSERT_EQ(data_[i + 1], '\n') << "bare CR at byte " << i;
    } else {
      // Printable ASCII from blank to "~"; tabs and bytes of 0x7f or above fail.
      ASSERT_TRUE(ch >= 0x20 && ch < 0x7f) << "byte " << static_cast<int>(ch) << " at " << i;
    }
  }
}

TEST_P(ExampleListTest, EveryEntryLineHasItsFields) {
  int cEntries = 0;
  for (const std::string& line : Lines()) {
    SCOPED_TRACE(line);
    ASSERT_FALSE(line.empty()) << "an empty line";
    // At most 156 characters, not counting the CR LF that Lines has removed. Comment lines are
    // held to this as well, since they are skipped only afterwards.
    EXPECT_LT(line.size(), 157u) << "longer than a nodelist line may be";
    if (line[0] == ';') continue;
    EXPECT_NE(line[0], ' ');
    std::vector<std::string> fields = SplitFields(line);
    // A Boss line has a shape of its own, keyword and address, and is not counted as an entry.
    if (Upper(fields[0]) == "BOSS") {
      ASSERT_EQ(fields.size(), 2u);
      EXPECT_TRUE(IsBossAddress(fields[1]));
      continue;
    }
    // Has to be an ASSERT: the checks below index up to fields[4].
    ASSERT_GE(fields.size(), 5u);
    EXPECT_TRUE(AllDigits(fields[1])) << "number field '" << fields[1] << "'";
    EXPECT_FALSE(fields[4].empty()) << "no sysop name";
    EXPECT_EQ(fields[4].find(' '), std::string::npos) << "blanks are written as underscores";
    ++cEntries;
  }
  // Keeps the test from passing on a list that holds hardly anything but comments.
  EXPECT_GE(cEntries, 20);
}

TEST_P(ExampleListTest, HeaderCarriesTheCrcOfTheRest) {
  size_t firstEnd = data_.find("\r\n");
  ASSERT_NE(firstEnd, std::string::npos);
  std::string first = data_.substr(0, firstEnd);
  ASSERT_EQ(first.rfind(";A ", 0), 0u) << first;
  ASSERT_GE(first.size(), 5u);
  // The largest 16-bit value, 65535, has five digits, so smaller ones must be padded with zeros:
  // 42 is written "00042". The digit check also rules out an exception from stoi.
  std::string number = first.substr(first.size() - 5);
  ASSERT_TRUE(AllDigits(number)) << first;
  // Covers what follows the first line's CR LF up to but not including the Ctrl-Z. With 100 bytes
  // and firstEnd at 40 it takes 57 bytes, from 42 to 98.
  std::string rest = data_.substr(firstEnd + 2, data_.size() - 1 - (firstEnd + 2));
  EXPECT_EQ(std::stoi(number), Crc16(rest));
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleListTest,
                         ::testing::Values("nodelist.340", "nodelist.347", "points.lst"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           // Test names may hold only letters, digits and underscores, so
                           // "nodelist.340" becomes "nodelist_340".
                           std::string name;
                           for (const char* p = info.param; *p; ++p) {
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           }
                           return name;
                         });

TEST(ExamplesTest, SeriesHasTwoDifferentIssues) {
  std::string a = ReadAll(kExamples / "nodelist.340");
  std::string b = ReadAll(kExamples / "nodelist.347");
  // A missing file reads as "" and would count as different from the other one, so both are
  // checked first.
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  EXPECT_NE(a, b);
}

TEST(ExamplesTest, PointlistHasABossWithoutZone) {
  std::string data = ReadAll(kExamples / "points.lst");
  EXPECT_NE(data.find("\r\nBoss,2:"), std::string::npos);
  size_t pos = 0;
  bool fZoneless = false;
  while ((pos = data.find("\r\nBoss,", pos)) != std::string::npos) {
    // Skips the seven characters of "\r\nBoss," to reach the address. The CR LF behind the address
    // is not consumed, so a Boss line directly below is still found.
    pos += 7;
    std::string addr = data.substr(pos, data.find("\r\n", pos) - pos);
    if (addr.find(':') == std::string::npos) fZoneless = true;
  }
  EXPECT_TRUE(fZoneless) << "one Boss line should take the default zone";
}

// Every NODELIST and POINTLIST line names a file (or a series NAME.nnn) that
// exists beside the configuration, whatever the letter case on disk.
TEST(ExamplesTest, ConfigurationNamesFilesThatExist) {
  std::ifstream in(kExamples / "zeduzuv.cfg");
  ASSERT_TRUE(in) << "examples/zeduzuv.cfg";
  const std::set<std::string> keywords = {"LOGFILE",     "DEBUG",        "NODEINDEX",   "NODELIST",    "POINTLIST",
                                          "INCLUDEZONE", "INCLUDEZONES", "EXCLUDEZONE", "EXCLUDEZONES"};
  std::string line;
  int cLists = 0;
  bool fIndex = false;
  bool fLog = false;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string keyword, path, zone;
    // Blank lines fail the read and are skipped along with those starting with ";" or "%". Since
    // >> treats CR as white space, a file with CR LF line ends is read the same way.
    if (!(words >> keyword) || keyword[0] == ';' || keyword[0] == '%') continue;
    keyword = Upper(keyword);
    SCOPED_TRACE(line);
    EXPECT_TRUE(keywords.count(keyword)) << "unknown keyword " << keyword;
    // A word that is missing leaves its string empty, which the checks below then report.
    words >> path >> zone;
    if (keyword == "NODEINDEX") fIndex = true;
    if (keyword == "LOGFILE") fLog = true;
    if (keyword == "NODEINDEX" || keyword == "LOGFILE") {
      EXPECT_EQ(path.rfind("../build/", 0), 0u) << "the demo writes below build/ only";
    }
    if (keyword != "NODELIST" && keyword != "POINTLIST") continue;
    ++cLists;
    EXPECT_EQ(zone, "2");
    fs::path configured(path);
    // Paths are taken relative to the examples directory, not to the directory the test runs in.
    fs::path dir = kExamples / configured.parent_path();
    std::string name = configured.filename().string();
    // A dot in the name means one particular file, which must match exactly once; without a dot
    // the name stands for a series.
    if (name.find('.') != std::string::npos) {
      EXPECT_EQ(FindNoCase(dir, name).size(), 1u) << name << " not found";
      continue;
    }
    int cIssues = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
      std::string entry = Upper(e.path().filename().string());
      std::string prefix = Upper(name) + ".";
      // For the series "nodelist" the prefix is "NODELIST.", nine characters, so "NODELIST.340"
      // with twelve fits. The length test makes sure that exactly three characters are left for
      // the digits.
      if (entry.size() == prefix.size() + 3 && entry.rfind(prefix, 0) == 0 && AllDigits(entry.substr(prefix.size())) &&
          e.is_regular_file() && e.file_size() > 0) {
        ++cIssues;
      }
    }
    // One issue would not make a series, so at least two non-empty ones are required.
    EXPECT_GE(cIssues, 2) << "series " << name << ".nnn";
  }
  EXPECT_EQ(cLists, 2);
  EXPECT_TRUE(fIndex);
  EXPECT_TRUE(fLog);
}

TEST(ExamplesTest, DemoScriptIsExecutable) {
  ONLY_ON_POSIX("the demo is a shell script; Windows keeps no execute bit");
  struct stat st {};
  // The skip above is decided at run time, so this must compile on Windows too. There c_str() of a
  // path is wide, hence the step through string().
  ASSERT_EQ(stat((kExamples / "run-demo.sh").string().c_str(), &st), 0);
  EXPECT_NE(st.st_mode & S_IXUSR, 0u);
}

}  // namespace
