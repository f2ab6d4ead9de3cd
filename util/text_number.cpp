#include "util/text_number.h"

uint16_t AtoiLow16(const char* psz, const char** ppEnd) {
  const char* p = psz;
  if (ppEnd != nullptr) *ppEnd = psz;
  if (p == nullptr) return 0;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool fNegative = false;
  if (*p == '+' || *p == '-') {
    fNegative = *p == '-';
    ++p;
  }
  if (*p < '0' || *p > '9') return 0;
  uint32_t value = 0;  // kept modulo 65536, so that no run of digits overflows
  while (*p >= '0' && *p <= '9') {
    value = (value * 10 + static_cast<uint32_t>(*p - '0')) & 0xFFFF;
    ++p;
  }
  if (ppEnd != nullptr) *ppEnd = p;
  return static_cast<uint16_t>(fNegative ? (0x10000 - value) & 0xFFFF : value);
}
