// The code page 866 tables: character classes and upper-case forms.
#include "support/char_tables.h"

#include <gtest/gtest.h>

namespace {

TEST(CharTables, ClassesByRange) {
  struct Range {
    int first;
    int last;
    uint8_t entry;
  };
  const Range ranges[] = {
      {0x00, 0x08, 0x20}, {0x09, 0x0D, 0x21}, {0x0E, 0x1F, 0x20}, {0x20, 0x20, 0x01},
      {0x21, 0x2F, 0x40}, {0x30, 0x39, 0x02}, {0x3A, 0x40, 0x40}, {0x41, 0x46, 0x14},
      {0x47, 0x5A, 0x04}, {0x5B, 0x60, 0x40}, {0x61, 0x66, 0x18}, {0x67, 0x7A, 0x08},
      {0x7B, 0x7E, 0x40}, {0x7F, 0x7F, 0x20}, {0x80, 0x9F, 0x84}, {0xA0, 0xAF, 0x88},
      {0xB0, 0xDF, 0x20}, {0xE0, 0xEF, 0x88}, {0xF0, 0xFF, 0x20},
  };
  int next = 0;
  for (const Range& range : ranges) {
    ASSERT_EQ(range.first, next);  // the ranges cover every code once
    for (int c = range.first; c <= range.last; ++c)
      EXPECT_EQ(CharClass[static_cast<size_t>(c)], range.entry) << "code " << c;
    next = range.last + 1;
  }
  EXPECT_EQ(next, 256);
}

TEST(CharTables, SpaceAndDigitTests) {
  EXPECT_FALSE(IsSpaceChar('\0'));  // every white-space scan stops at the end
  EXPECT_TRUE(IsSpaceChar(' '));
  EXPECT_TRUE(IsSpaceChar('\t'));
  EXPECT_TRUE(IsSpaceChar('\r'));
  EXPECT_FALSE(IsSpaceChar('\xFF'));  // the no-break space is not white space
  EXPECT_TRUE(IsDigitChar('0'));
  EXPECT_TRUE(IsDigitChar('9'));
  EXPECT_FALSE(IsDigitChar('a'));
  EXPECT_FALSE(IsDigitChar('\xB0'));  // high codes index the table unsigned
}

TEST(CharTables, UpperMap) {
  for (int c = 0; c < 256; ++c) {
    int expected = c;
    if (c >= 'a' && c <= 'z') expected = c - 0x20;
    if (c >= 0xA0 && c <= 0xAF) expected = c - 0x20;
    if (c >= 0xE0 && c <= 0xEF) expected = c - 0x50;
    if (c == 0xF1) expected = 0xF0;
    EXPECT_EQ(UpperMap[static_cast<size_t>(c)], expected) << "code " << c;
  }
  EXPECT_EQ(UpperChar('\xA0'), '\x80');
  EXPECT_EQ(UpperChar('\xE5'), '\x95');
  EXPECT_EQ(UpperChar('\xF1'), '\xF0');
  EXPECT_EQ(UpperChar('\xF0'), '\xF0');
  EXPECT_EQ(UpperChar('\xB3'), '\xB3');
  EXPECT_EQ(UpperChar('z'), 'Z');
  EXPECT_EQ(UpperChar('7'), '7');
}

}  // namespace
