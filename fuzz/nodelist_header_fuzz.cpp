// The nodelist's first line and its CRC over any bytes: the fields stay in
// their ranges, the texts are made without a fault, and the CRC of the whole
// equals the CRC read a piece at a time.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "apply/nodelist_header.h"
#include "apply/text_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t piece = 1 + data[0] % 32;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const NodelistHeader header = ParseNodelistHeader(FirstLine(text));
  if (header.has_date && (header.month < 1 || header.month > 12 || header.day < 1 || header.day > 31)) std::abort();
  if (header.day_number != -1 && (header.day_number < 1 || header.day_number > 366)) std::abort();
  if (header.crc < -1 || header.crc > 65535) std::abort();
  (void)header.DateText();
  if (header.has_date) (void)header.DaysSinceEpoch();

  NodelistBodyCrcReader reader;
  for (size_t pos = 0; pos < text.size(); pos += piece) reader.Read(text.substr(pos, piece));
  if (reader.Crc() != NodelistBodyCrc(text)) std::abort();
  return 0;
}
