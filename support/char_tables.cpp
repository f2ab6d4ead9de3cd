#include "support/char_tables.h"

#include <array>

namespace {

constexpr std::array<uint8_t, 256> MakeCharClass() {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) {
    uint8_t v = 0x20;  // control and non-text by default
    if (c >= 0x09 && c <= 0x0D) v = 0x21;
    else if (c == 0x20) v = 0x01;
    else if ((c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
             (c >= 0x7B && c <= 0x7E))
      v = 0x40;
    else if (c >= 0x30 && c <= 0x39) v = 0x02;
    else if (c >= 0x41 && c <= 0x46) v = 0x14;
    else if (c >= 0x47 && c <= 0x5A) v = 0x04;
    else if (c >= 0x61 && c <= 0x66) v = 0x18;
    else if (c >= 0x67 && c <= 0x7A) v = 0x08;
    else if (c >= 0x80 && c <= 0x9F) v = 0x84;
    else if ((c >= 0xA0 && c <= 0xAF) || (c >= 0xE0 && c <= 0xEF)) v = 0x88;
    t[c] = v;
  }
  return t;
}

constexpr std::array<uint8_t, 256> MakeUpperMap() {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) {
    int u = c;
    if (c >= 0x61 && c <= 0x7A) u = c - 0x20;
    else if (c >= 0xA0 && c <= 0xAF) u = c - 0x20;
    else if (c >= 0xE0 && c <= 0xEF) u = c - 0x50;
    else if (c == 0xF1) u = 0xF0;
    t[c] = static_cast<uint8_t>(u);
  }
  return t;
}

}  // namespace

extern const std::array<uint8_t, 256> CharClass = MakeCharClass();
extern const std::array<uint8_t, 256> UpperMap = MakeUpperMap();

bool EqualAsciiNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  }
  return true;
}
