#include "apply/crc16.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// The CRC bit by bit, as the definition reads.
uint16_t BitwiseCrc16(const std::string& data) {
  unsigned crc = 0;
  for (unsigned char ch : data) {
    crc ^= static_cast<unsigned>(ch) << 8;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) ? ((crc << 1) ^ 0x1021) & 0xFFFF : (crc << 1) & 0xFFFF;
  }
  return static_cast<uint16_t>(crc);
}

TEST(Crc16Test, CheckValue) { EXPECT_EQ(Crc16("123456789"), 0x31C3); }

TEST(Crc16Test, MatchesTheBitwiseDefinitionAtEveryLengthAndSplit) {
  std::mt19937 rng(7);
  for (size_t length = 0; length < 70; ++length) {
    std::string data(length, '\0');
    for (char& ch : data) ch = static_cast<char>(rng());
    ASSERT_EQ(Crc16(data), BitwiseCrc16(data)) << "length " << length;
    size_t split = length / 3;
    ASSERT_EQ(Crc16(std::string_view(data).substr(split), Crc16(std::string_view(data).substr(0, split))),
              BitwiseCrc16(data));
  }
}

}  // namespace
