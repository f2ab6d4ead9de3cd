#include "index/sysop_name.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "index/line_fields.h"

uint16_t HashName(const char* pszName, uint16_t cHashSize) {
  if (pszName == nullptr) return 0;
  // The size is a power of two, so masking the whole sum once equals
  // masking after every step.
  const auto* p = reinterpret_cast<const uint8_t*>(pszName);
  const size_t cch = std::strlen(pszName);
  uint32_t h = 0;
  for (size_t i = 1; i < cch; ++i) h += static_cast<uint32_t>(i) * NameUpper(p[i]);
  return static_cast<uint16_t>(h & (static_cast<uint32_t>(cHashSize) - 1));
}

#if defined(__SSE2__)
namespace {

// Sum of (first + j) * FieldNameUpper(p[j]) over the 16-byte block at p, of
// which only the first n bytes are the name's.
inline uint32_t BlockSum(const char* p, size_t n, uint32_t first) {
  static const uint8_t kKeep[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  const __m128i zero = _mm_setzero_si128();
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  if (n < 16) v = _mm_and_si128(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kKeep + 16 - n)));
  // '_' reads as ' ', then 'a' to 'z' lose 0x20.
  v = _mm_sub_epi8(v, _mm_and_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('_')), _mm_set1_epi8('_' - ' ')));
  const __m128i x = _mm_sub_epi8(v, _mm_set1_epi8('a'));
  const __m128i lower = _mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(25)), x);
  v = _mm_sub_epi8(v, _mm_and_si128(lower, _mm_set1_epi8(0x20)));
  // Sum of j * byte (j = 0 to 15) and sum of the bytes.
  const __m128i w = _mm_add_epi32(
      _mm_madd_epi16(_mm_unpacklo_epi8(v, zero), _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7)),
      _mm_madd_epi16(_mm_unpackhi_epi8(v, zero), _mm_setr_epi16(8, 9, 10, 11, 12, 13, 14, 15)));
  const __m128i w2 = _mm_add_epi32(w, _mm_shuffle_epi32(w, _MM_SHUFFLE(1, 0, 3, 2)));
  const __m128i w1 = _mm_add_epi32(w2, _mm_shuffle_epi32(w2, _MM_SHUFFLE(2, 3, 0, 1)));
  const __m128i s = _mm_sad_epu8(v, zero);
  const uint32_t bytes = static_cast<uint32_t>(_mm_cvtsi128_si32(s) + _mm_cvtsi128_si32(_mm_srli_si128(s, 8)));
  return static_cast<uint32_t>(_mm_cvtsi128_si32(w1)) + first * bytes;
}

}  // namespace
#endif

uint16_t HashNameField(const char* p, size_t cch, size_t cbReadable, uint16_t cHashSize) {
  uint32_t h = 0;
#if defined(__SSE2__)
  if ((cch + 15) / 16 * 16 <= cbReadable) {
    for (size_t base = 0; base < cch; base += 16) h += BlockSum(p + base, cch - base, static_cast<uint32_t>(base));
    return static_cast<uint16_t>(h & (static_cast<uint32_t>(cHashSize) - 1));
  }
#else
  (void)cbReadable;
#endif
  for (size_t i = 1; i < cch; ++i) h += static_cast<uint32_t>(i) * FieldNameUpper(static_cast<uint8_t>(p[i]));
  return static_cast<uint16_t>(h & (static_cast<uint32_t>(cHashSize) - 1));
}

std::string SysopNameOfLine(const std::string& line) {
  // The line as the compiler reads it: its first characters, with room for
  // the split to read beyond them.
  char text[kSplitReadable] = {};
  const size_t cch = std::min(line.size(), kParsedLineChars);
  std::memcpy(text, line.data(), cch);
  bool fLineFeed = false;
  LineFields fields;
  SplitLineFields(text, cch, &fLineFeed, &fields);
  std::string name(SysopNameField(fields));
  for (char& ch : name) {
    if (ch == '_') ch = ' ';
  }
  return name;
}
