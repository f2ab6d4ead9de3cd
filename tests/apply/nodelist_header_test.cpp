#include "apply/nodelist_header.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

struct HeaderCase {
  const char* line;
  const char* date;  // DateText()
  int day_number;
  int crc;
};

TEST(NodelistHeaderTest, ReadsDateDayNumberAndCrc) {
  const HeaderCase cases[] = {
      {";A FidoNet Nodelist for Friday, December 27, 1996 -- Day number 362 : 21696", "Friday, December 27, 1996",
       362, 21696},
      {";A FidoNet Nodelist for Friday, January 3, 1997 -- Day number 003 : 02616", "Friday, January 3, 1997", 3,
       2616},
      {";a nodelist for friday, february 29, 2008 -- day number 060 : 0  ", "Friday, February 29, 2008", 60, 0},
      {";A Nodelist for Monday, February 30, 2009 -- Day number 061 : 65535", "no readable date", 61, 65535},
      {";A Nodelist -- Day number 400 : 65536", "no readable date", -1, -1},
      {";A Nodelist for Decembers 27, 1996 : 123x", "no readable date", -1, -1},
      {"", "no readable date", -1, -1},
  };
  for (const HeaderCase& c : cases) {
    NodelistHeader header = ParseNodelistHeader(c.line);
    EXPECT_EQ(header.DateText(), c.date) << c.line;
    EXPECT_EQ(header.day_number, c.day_number) << c.line;
    EXPECT_EQ(header.crc, c.crc) << c.line;
  }
}

TEST(NodelistHeaderTest, BodyCrcStartsAfterTheFirstLineAndStopsAtCtrlZ) {
  EXPECT_EQ(NodelistBodyCrc(";A header\r\n123456789\x1aignored"), 0x31C3);
  EXPECT_EQ(NodelistBodyCrc(";A header\n123456789"), 0x31C3);
  EXPECT_EQ(NodelistBodyCrc(";A header only"), 0);
}

// The check of a written list reads it back a part at a time: wherever the
// parts are cut (inside the first line, at its line end, next to the Ctrl-Z),
// the CRC is the one of the whole.
TEST(NodelistHeaderTest, BodyCrcReadInPartsEqualsTheWhole) {
  for (const std::string& text : {std::string(";A header\r\n123456789\x1aignored\n"), std::string(";A header only"),
                                 std::string(";A\n\x1a"), std::string(";A header\n123456789abcdefghijklmnopq")}) {
    const uint16_t whole = NodelistBodyCrc(text);
    for (size_t cut1 = 0; cut1 <= text.size(); ++cut1) {
      for (size_t cut2 = cut1; cut2 <= text.size(); ++cut2) {
        NodelistBodyCrcReader reader;
        reader.Read(std::string_view(text).substr(0, cut1));
        reader.Read(std::string_view(text).substr(cut1, cut2 - cut1));
        reader.Read(std::string_view(text).substr(cut2));
        ASSERT_EQ(reader.Crc(), whole) << text << " cut at " << cut1 << " and " << cut2;
      }
    }
  }
}

}  // namespace
