// The first line of a nodelist and the CRC it carries:
//   ;A FidoNet Nodelist for Friday, December 27, 1996 -- Day number 362 : 21696
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct NodelistHeader {
  bool has_date = false;  // a readable "Month D, YYYY"
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
  int day_number = -1;  // "Day number nnn", 1..366; -1 when absent
  int crc = -1;         // the number after the last colon, 0..65535; -1 when absent

  // Days since 1970-01-01 of the date (meaningful only with has_date).
  long DaysSinceEpoch() const;
  // "Friday, December 27, 1996", or "no readable date".
  std::string DateText() const;
};

NodelistHeader ParseNodelistHeader(std::string_view first_line);

// The CRC of a nodelist as its header states it: over every byte after the
// first line's line end up to the first Ctrl-Z (or the end of the data).
uint16_t NodelistBodyCrc(std::string_view data);

// The same CRC of a list read a part at a time, in order.
class NodelistBodyCrcReader {
 public:
  void Read(std::string_view part);
  uint16_t Crc() const { return crc_; }

 private:
  bool fInFirstLine_ = true;
  bool fEnded_ = false;  // a Ctrl-Z was met
  uint16_t crc_ = 0;
};

// Days since 1970-01-01 of a calendar date (proleptic Gregorian).
long DaysFromCivil(int year, int month, int day);

// "003" for 3: the day number as a file extension.
std::string DayNumberText(int day_number);
// "02616" for 2616: a CRC as headers write it.
std::string CrcText(int crc);
