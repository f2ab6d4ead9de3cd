#include "apply/crc16.h"

#include <array>

namespace {

// kTables[0] is the usual byte table; kTables[k][b] is the CRC of byte b
// followed by k zero bytes, so that sixteen bytes can be folded in at once.
// The byte-wise loop is bound by its chain of dependent table look-ups;
// sixteen independent look-ups per step make it several times faster on a
// 3 MB list, and the 8 KiB of tables stay in the first-level cache.
using Tables = std::array<std::array<uint16_t, 256>, 16>;

constexpr Tables MakeTables() {
  Tables tables{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned crc = i << 8;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1;
    tables[0][i] = static_cast<uint16_t>(crc);
  }
  for (size_t k = 1; k < tables.size(); ++k) {
    for (unsigned i = 0; i < 256; ++i) {
      unsigned prev = tables[k - 1][i];
      tables[k][i] = static_cast<uint16_t>((prev << 8) ^ tables[0][(prev >> 8) & 0xFF]);
    }
  }
  return tables;
}

constexpr Tables kTables = MakeTables();

}  // namespace

uint16_t Crc16(std::string_view data, uint16_t crc) {
  const auto* p = reinterpret_cast<const unsigned char*>(data.data());
  size_t n = data.size();
  while (n >= 16) {
    // The CRC register meets the first two bytes; the other fourteen enter
    // with a register of zero.
    const unsigned b0 = p[0] ^ (crc >> 8);
    const unsigned b1 = p[1] ^ (crc & 0xFF);
    crc = static_cast<uint16_t>(kTables[15][b0] ^ kTables[14][b1] ^ kTables[13][p[2]] ^ kTables[12][p[3]] ^
                                kTables[11][p[4]] ^ kTables[10][p[5]] ^ kTables[9][p[6]] ^ kTables[8][p[7]] ^
                                kTables[7][p[8]] ^ kTables[6][p[9]] ^ kTables[5][p[10]] ^ kTables[4][p[11]] ^
                                kTables[3][p[12]] ^ kTables[2][p[13]] ^ kTables[1][p[14]] ^ kTables[0][p[15]]);
    p += 16;
    n -= 16;
  }
  while (n-- > 0) crc = static_cast<uint16_t>((crc << 8) ^ kTables[0][((crc >> 8) ^ *p++) & 0xFF]);
  return crc;
}
