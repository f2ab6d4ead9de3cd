#include "apply/nodelist_header.h"

#include <cstdio>

#include "apply/crc16.h"
#include "apply/text_lines.h"
#include "support/char_tables.h"
#include "util/dos_text_reader.h"

namespace {

constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kWeekdays[] = {"Thursday", "Friday", "Saturday", "Sunday", "Monday", "Tuesday", "Wednesday"};

char Lower(char ch) { return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch; }
bool IsLetter(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }

bool StartsWithNoCase(std::string_view text, size_t pos, std::string_view word) {
  if (text.size() - pos < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (Lower(text[pos + i]) != Lower(word[i])) return false;
  }
  return true;
}

void SkipBlanks(std::string_view text, size_t* pos) {
  while (*pos < text.size() && (text[*pos] == ' ' || text[*pos] == '\t')) ++*pos;
}

// Reads up to max_digits digits at *pos; -1 when there are none or more.
long ReadNumber(std::string_view text, size_t* pos, int max_digits) {
  long value = 0;
  int digits = 0;
  while (*pos < text.size() && IsDigitChar(text[*pos])) {
    if (++digits > max_digits) return -1;
    value = value * 10 + (text[*pos] - '0');
    ++*pos;
  }
  return digits == 0 ? -1 : value;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// "December 27, 1996" starting at pos (the month name matched already).
bool ReadDate(std::string_view text, size_t pos, int month, NodelistHeader* header) {
  pos += std::string_view(kMonths[month - 1]).size();
  if (pos < text.size() && IsLetter(text[pos])) return false;
  SkipBlanks(text, &pos);
  long day = ReadNumber(text, &pos, 2);
  if (pos < text.size() && text[pos] == ',') ++pos;
  SkipBlanks(text, &pos);
  long year = ReadNumber(text, &pos, 4);
  if (day < 1 || year < 1900 || day > DaysInMonth(static_cast<int>(year), month)) return false;
  header->has_date = true;
  header->year = static_cast<int>(year);
  header->month = month;
  header->day = static_cast<int>(day);
  return true;
}

}  // namespace

long DaysFromCivil(int year, int month, int day) {
  // Days before the month in a year that starts on March 1, so that the
  // leap day comes last.
  long y = month <= 2 ? year - 1 : year;
  long era = (y >= 0 ? y : y - 399) / 400;
  long year_of_era = y - era * 400;
  long day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  long day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

long NodelistHeader::DaysSinceEpoch() const { return DaysFromCivil(year, month, day); }

std::string NodelistHeader::DateText() const {
  if (!has_date) return "no readable date";
  long days = DaysSinceEpoch();
  const char* weekday = kWeekdays[((days % 7) + 7) % 7];
  char text[64];
  std::snprintf(text, sizeof text, "%s, %s %d, %d", weekday, kMonths[month - 1], day, year);
  return text;
}

NodelistHeader ParseNodelistHeader(std::string_view line) {
  NodelistHeader header;
  for (size_t pos = 0; pos < line.size() && !header.has_date; ++pos) {
    if (pos > 0 && IsLetter(line[pos - 1])) continue;
    for (int month = 1; month <= 12; ++month) {
      if (StartsWithNoCase(line, pos, kMonths[month - 1]) && ReadDate(line, pos, month, &header)) break;
    }
  }
  constexpr std::string_view kDayNumber = "day number";
  for (size_t pos = 0; pos + kDayNumber.size() <= line.size(); ++pos) {
    if (!StartsWithNoCase(line, pos, kDayNumber)) continue;
    size_t at = pos + kDayNumber.size();
    SkipBlanks(line, &at);
    long number = ReadNumber(line, &at, 3);
    if (number >= 1 && number <= 366) header.day_number = static_cast<int>(number);
    break;
  }
  size_t colon = line.rfind(':');
  if (colon != std::string_view::npos) {
    size_t at = colon + 1;
    SkipBlanks(line, &at);
    long crc = ReadNumber(line, &at, 5);
    SkipBlanks(line, &at);
    if (crc >= 0 && crc <= 0xFFFF && at == line.size()) header.crc = static_cast<int>(crc);
  }
  return header;
}

void NodelistBodyCrcReader::Read(std::string_view part) {
  if (fEnded_) return;
  const size_t ctrlZ = part.find(CTRL_Z);
  if (ctrlZ != std::string_view::npos) {
    part = part.substr(0, ctrlZ);
    fEnded_ = true;
  }
  if (fInFirstLine_) {
    const size_t lf = part.find('\n');
    if (lf == std::string_view::npos) return;
    fInFirstLine_ = false;
    part.remove_prefix(lf + 1);
  }
  crc_ = Crc16(part, crc_);
}

uint16_t NodelistBodyCrc(std::string_view data) {
  NodelistBodyCrcReader reader;
  reader.Read(data);
  return reader.Crc();
}

std::string DayNumberText(int day_number) {
  char text[16];
  std::snprintf(text, sizeof text, "%03d", day_number);
  return text;
}

std::string CrcText(int crc) {
  char text[16];
  std::snprintf(text, sizeof text, "%05d", crc);
  return text;
}
