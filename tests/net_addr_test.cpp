// Network addresses: the parser, the order and the token helpers.
#include "util/net_addr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "util/messages.h"

namespace {

// All four parts as text, for comparisons that show the whole address.
std::string Text(const NetAddr& a) {
  return std::to_string(a.zone) + ':' + std::to_string(a.net) + '/' + std::to_string(a.node) +
         '.' + std::to_string(a.point);
}

// Every part has a different value, so a part kept from this record is easy to tell from one read
// out of the text.
constexpr NetAddr kDefault = {1, 123, 45, 6};
// With no defaults to fall back on, a zone or net missing from the text stays 0, and the parse
// fails.
constexpr NetAddr kZero = {0, 0, 0, 0};
constexpr long kFails = -1;

// The record after the call is compared even when parsing fails, because parts read before the
// failure stay written in it.
struct ParseRow {
  const char* pszText;
  NetAddr before;
  NetAddr after;
  long offset;  // position of the result in the text, or kFails
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ParseRow. It makes a failing case show its text instead of raw bytes.
void PrintTo(const ParseRow& row, std::ostream* os) { *os << '"' << row.pszText << '"'; }

class ParseNetAddrTable : public testing::TestWithParam<ParseRow> {};

TEST_P(ParseNetAddrTable, WritesTheRecordAndReturnsThePosition) {
  const ParseRow& row = GetParam();
  NetAddr addr = row.before;
  testing::internal::CaptureStdout();
  const char* pch = ParseNetAddr(&addr, row.pszText);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // a bad address prints nothing
  EXPECT_EQ(Text(addr), Text(row.after));
  if (row.offset == kFails) {
    EXPECT_EQ(pch, nullptr);
  } else {
    // The result must point into the very text that was passed, so pointers are compared, not
    // characters.
    EXPECT_EQ(pch, row.pszText + row.offset);
  }
}

// Missing leading parts keep their old values, but a missing point becomes 0: "67" turns
// 1:123/45.6 into 1:123/67.0. Parts are stored as they are read and not rolled back, so "2:345/"
// fails with zone 2 and net 345 already written. Zone or net 0 fails after the whole address is
// stored. Numbers keep their low 16 bits: 65537 becomes 1, while 65536 becomes 0 and so fails as a
// zone.
const ParseRow kParseRows[] = {
    {"1:123/45.6", kDefault, {1, 123, 45, 6}, 10},
    {" \t2:345/67", kDefault, {2, 345, 67, 0}, 10},
    {"345/67", kDefault, {1, 345, 67, 0}, 6},
    {"67", kDefault, {1, 123, 67, 0}, 2},
    {".7", kDefault, {1, 123, 45, 7}, 2},
    {"67.7", kDefault, {1, 123, 67, 7}, 4},
    {"2:345/67.", kDefault, {2, 345, 67, 0}, 9},
    {"2:345/67,Name", kDefault, {2, 345, 67, 0}, 8},
    {"2:345/67.8.9", kDefault, {2, 345, 67, 8}, 10},
    {"", kDefault, {1, 123, 45, 0}, 0},
    {" \t\r\n ", kDefault, {1, 123, 45, 0}, 5},
    {"abc", kDefault, {1, 123, 45, 0}, 0},
    {"  abc", kDefault, {1, 123, 45, 0}, 2},
    {"2:345", kDefault, {2, 123, 45, 6}, kFails},
    {"2:345/", kDefault, {2, 345, 45, 6}, kFails},
    {"2:345/.7", kDefault, {2, 345, 45, 6}, kFails},
    {"2:x/5", kDefault, {2, 123, 45, 6}, kFails},
    {":345/67", kDefault, kDefault, kFails},
    {"345/67:2", kDefault, kDefault, kFails},
    {"2:34 5/67", kDefault, {2, 123, 45, 6}, kFails},
    {"0:345/67", kDefault, {0, 345, 67, 0}, kFails},
    {"65536:1/2", kDefault, {0, 1, 2, 0}, kFails},
    {"67", kZero, {0, 0, 67, 0}, kFails},
    // More of the same rules.
    {"2:345/67 Name", kDefault, {2, 345, 67, 0}, 8},   // stops at the blank
    {"345/67/8", kDefault, {1, 345, 67, 0}, 6},        // what follows is not examined
    {"/67", kDefault, kDefault, kFails},               // no net digits
    {"345/x", kDefault, {1, 345, 45, 6}, kFails},      // no node digit after "/"
    {"0/67", kDefault, {1, 0, 67, 0}, kFails},         // net 0
    {"2:345/67", kZero, {2, 345, 67, 0}, 8},           // all parts from the text
    {".7", kZero, {0, 0, 0, 7}, kFails},
    {"65537:65538/65539.65540", kDefault, {1, 2, 3, 4}, 23},
    // Long runs of digits keep the low 16 bits of their value.
    {"1:1/0000000000000000000000000000000000000007", kDefault, {1, 1, 7, 0}, 44},
    {"1:1/10000000000000000000000000000000000000005.99999999999999999999", kDefault,
     {1, 1, 5, 0xFFFF}, 66},
    {"4294967297:1/1", kDefault, {1, 1, 1, 0}, 14},
};

// Makes one test per row, so a new row in the table is enough to add a case.
INSTANTIATE_TEST_SUITE_P(NetAddr, ParseNetAddrTable, testing::ValuesIn(kParseRows));

class NetAddrReport : public testing::Test {
 protected:

  // The condition must match the reported text exactly, so renaming a checked parameter means
  // changing these tests. The line number is left out of the comparison, since it moves with edits
  // to the source.
  static void ExpectReport(const std::string& out, const char* pszCondition) {
    const std::string prefix =
        std::string("\a! Assertion failed: ") + pszCondition + ", file ZYLN-UTI, line ";
    EXPECT_EQ(out.rfind(prefix, 0), 0u) << out;
    EXPECT_EQ(out.back(), '\n');
  }
};

TEST_F(NetAddrReport, ParseNullArguments) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(ParseNetAddr(nullptr, "1:2/3"), nullptr);
  ExpectReport(testing::internal::GetCapturedStdout(), "pnetAddr != NULL");

  NetAddr addr = kDefault;
  // Reading the captured text ends the capture, so each call that reports needs a new one.
  testing::internal::CaptureStdout();
  EXPECT_EQ(ParseNetAddr(&addr, nullptr), nullptr);
  ExpectReport(testing::internal::GetCapturedStdout(), "psz != NULL");
  // A null text is noticed before anything is written, unlike a bad address, which can leave the
  // record partly changed.
  EXPECT_EQ(Text(addr), Text(kDefault));
}

TEST(NetAddrCompare, DifferenceOfTheFirstDifferingPart) {
  struct Row {
    NetAddr a;
    NetAddr b;
    int result;
  };
  // The first part that differs decides, with zone first: 2:1/1 against 1:65535/65535 gives 2 - 1
  // = 1, whatever follows. The rows with 65535 need a result wider than 16 bits.
  const Row rows[] = {
      {{1, 123, 45, 0}, {1, 123, 45, 6}, -6},
      {{2, 1, 1, 0}, {1, 65535, 65535, 65535}, 1},
      {{1, 200, 1, 0}, {1, 100, 9, 9}, 100},
      {{1, 123, 45, 6}, {1, 123, 45, 6}, 0},
      {{0, 0, 0, 65535}, {0, 0, 0, 0}, 65535},
      {{1, 1, 0, 9}, {1, 1, 65535, 0}, -65535},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(CompareNetAddr(&row.a, &row.b), row.result) << Text(row.a) << " vs " << Text(row.b);
    // Swapping the arguments must only change the sign, which a sort relies on.
    EXPECT_EQ(CompareNetAddr(&row.b, &row.a), -row.result) << Text(row.b) << " vs " << Text(row.a);
  }
}

TEST_F(NetAddrReport, CompareNullArguments) {
  const NetAddr addr = kDefault;
  testing::internal::CaptureStdout();
  // A null argument gives 0, the same result as equal addresses; only the printed report tells the
  // two apart.
  EXPECT_EQ(CompareNetAddr(nullptr, &addr), 0);
  ExpectReport(testing::internal::GetCapturedStdout(), "pnetAddr1 != NULL");
  testing::internal::CaptureStdout();
  EXPECT_EQ(CompareNetAddr(&addr, nullptr), 0);
  ExpectReport(testing::internal::GetCapturedStdout(), "pnetAddr2 != NULL");
}

TEST(NetAddrChars, ExactlyTheAddressCharacters) {
  const std::string addressChars = "0123456789:/.";
  // Goes through every byte value, including those above 0x7F, which are negative where char is
  // signed.
  for (int c = 0; c < 256; ++c) {
    const char ch = static_cast<char>(c);
    const bool expected = c != 0 && addressChars.find(ch) != std::string::npos;
    EXPECT_EQ(IsNetAddrChar(ch), expected) << "code " << c;
  }
}

TEST(NetAddrChars, CharInToken) {
  struct Row {
    const char* pch;
    char ch;
    bool result;
  };
  // The token ends at the first blank, tab, CR, LF or terminator, and the character counts only
  // before that point: "2 :345" has a colon, but not in its first token. Leading white space is
  // not skipped.
  const Row rows[] = {
      {"2:345/67", ':', true},
      {"2:345/67", '/', true},
      {"345/67", ':', false},
      {"2 :345", ':', false},       // beyond the blank
      {"2\t:345", ':', false},      // beyond the tab
      {"2\r/", '/', false},
      {"2\n/", '/', false},
      {"", ':', false},
      {"abc", '\0', false},         // the terminator is not in the token
      {"a\xFF:", ':', true},        // 0xFF is not white space
      {" :", ':', false},           // a token that starts at white space is empty
  };
  for (const Row& row : rows) {
    EXPECT_EQ(IsCharInToken(row.pch, row.ch), row.result)
        << '"' << row.pch << "\" '" << row.ch << '\'';
  }
}

TEST_F(NetAddrReport, CharInTokenNullText) {
  testing::internal::CaptureStdout();
  EXPECT_FALSE(IsCharInToken(nullptr, ':'));
  ExpectReport(testing::internal::GetCapturedStdout(), "pch != NULL");
}

}  // namespace
