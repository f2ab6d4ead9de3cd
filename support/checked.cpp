#include "support/checked.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The report names the caller's unit and line; the build stamp is fixed text.
[[noreturn]] void ReportNull(const char* pszUnit, uint32_t line, const char* pszWhat) {
  std::fprintf(stderr, "\n%s(%lu): %s == NULL in build Nov  9 1999 13:54:32\a\n",
               pszUnit ? pszUnit : "?", static_cast<unsigned long>(line), pszWhat);
  std::exit(1);
}

inline void Check(const void* p, const char* pszUnit, uint32_t line, const char* pszWhat) {
  if (p == nullptr) ReportNull(pszUnit, line, pszWhat);
}

}  // namespace

uint32_t x_strlen(const char* pszUnit, uint32_t line, const char* psz) {
  Check(psz, pszUnit, line, "x_strlen: psz");
  return static_cast<uint32_t>(std::strlen(psz));
}

char* x_strcpy(const char* pszUnit, uint32_t line, char* psz1, const char* psz2) {
  Check(psz1, pszUnit, line, "x_strcpy: psz1");
  Check(psz2, pszUnit, line, "x_strcpy: psz2");
  return std::strcpy(psz1, psz2);
}

char* x_strcat(const char* pszUnit, uint32_t line, char* psz1, const char* psz2) {
  Check(psz1, pszUnit, line, "x_strcat: psz1");
  Check(psz2, pszUnit, line, "x_strcat: psz2");
  return std::strcat(psz1, psz2);
}

int x_strcmp(const char* pszUnit, uint32_t line, const char* psz1, const char* psz2) {
  Check(psz1, pszUnit, line, "x_strcmp: psz1");
  Check(psz2, pszUnit, line, "x_strcmp: psz2");
  const auto* a = reinterpret_cast<const unsigned char*>(psz1);
  const auto* b = reinterpret_cast<const unsigned char*>(psz2);
  while (*a != 0 && *a == *b) {
    ++a;
    ++b;
  }
  if (*a == *b) return 0;
  return *a < *b ? -1 : 1;
}

char* x_strchr(const char* pszUnit, uint32_t line, const char* psz, int ch) {
  Check(psz, pszUnit, line, "x_strchr: psz");
  return const_cast<char*>(std::strchr(psz, ch));
}

void* x_memset(const char* pszUnit, uint32_t line, void* p, int ch, uint32_t n) {
  Check(p, pszUnit, line, "x_memset: p");
  return std::memset(p, ch & 0xFF, n);
}

int x_memcmp(const char* pszUnit, uint32_t line, const void* p1, const void* p2, uint32_t n) {
  Check(p1, pszUnit, line, "x_memcmp: p1");
  Check(p2, pszUnit, line, "x_memcmp: p2");
  const int r = n == 0 ? 0 : std::memcmp(p1, p2, n);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

void* x_memcpy(const char* pszUnit, uint32_t line, void* p1, const void* p2, uint32_t n) {
  Check(p1, pszUnit, line, "x_memcpy: p1");
  Check(p2, pszUnit, line, "x_memcpy: p2");
  if (n != 0) std::memcpy(p1, p2, n);
  return p1;
}
