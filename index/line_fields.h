// The first fields of a nodelist line, split at its commas: the keyword, the
// number and the sysop name. The compiler files a line under the name this
// split gives, and every reader finds it by the same split, so it lives here
// once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Characters of a line that the compiler reads; the rest of a longer line is
// dropped.
constexpr size_t kParsedLineChars = 255;

constexpr int kKeywordField = 0;
constexpr int kNumberField = 1;
constexpr int kNameField = 4;  // the sysop name is the fifth field
constexpr int kSplitFields = kNameField + 1;

// The split looks at a line 16 bytes at a time and at its first 64 bytes at
// once: from the start of a line of at most kParsedLineChars characters it
// may read this many bytes, whatever lies beyond the text.
constexpr size_t kSplitReadable = 256;

// Only the keyword, the number and the sysop name are ever read, so a line is
// split up to the end of the name field and the rest is left as it is.
struct LineFields {
  const char* apch[kSplitFields];
  size_t acch[kSplitFields];
  int cFields;
  bool fOpenEnd;  // the last field runs to the end of the line
};

namespace line_fields_detail {

constexpr size_t kBlock = 16;
constexpr size_t kWindow = 4 * kBlock;  // bytes the fast split looks at
static_assert(kWindow <= kSplitReadable);
static_assert((kParsedLineChars + kBlock - 1) / kBlock * kBlock <= kSplitReadable);

#if defined(__SSE2__)
// Bits i set where p[i] is ch, for the 16 bytes at p.
inline uint32_t MatchMask(const char* p, char ch) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(ch))));
}
#else
inline uint32_t MatchMask(const char* p, char ch) {
  uint32_t m = 0;
  for (size_t i = 0; i < kBlock; ++i) m |= (p[i] == ch ? 1u : 0u) << i;
  return m;
}
#endif

}  // namespace line_fields_detail

// The split of any line, a block at a time: masks of the commas and NULs in
// each block, then one step per field instead of one per byte.
inline void SplitLineByBlocks(const char* p, size_t cch, bool* pfLineFeed, LineFields* pf) {
  using namespace line_fields_detail;
  int c = 0;
  size_t start = 0;
  for (size_t base = 0; base < cch; base += kBlock) {
    uint32_t m = MatchMask(p + base, ',') | MatchMask(p + base, '\0');
    if (cch - base < kBlock) m &= (1u << (cch - base)) - 1;
    while (m != 0) {
      const size_t i = base + static_cast<size_t>(__builtin_ctz(m));
      m &= m - 1;
      pf->apch[c] = p + start;
      pf->acch[c] = i - start;
      ++c;
      if (p[i] == '\0') {
        *pfLineFeed = false;
        pf->cFields = c;
        pf->fOpenEnd = true;
        return;
      }
      if (c == kSplitFields) {
        pf->cFields = c;
        pf->fOpenEnd = false;
        return;
      }
      start = i + 1;
    }
  }
  pf->apch[c] = p + start;
  pf->acch[c] = cch - start;
  pf->cFields = c + 1;
  pf->fOpenEnd = true;
}

// Splits the cch <= kParsedLineChars bytes at p (kSplitReadable bytes from p
// readable) at its commas, up to the end of the name field. A NUL ends the
// line there, and then no line feed follows it: *pfLineFeed becomes false.
//
// Nearly every line has no NUL and its name field ends within the first
// kWindow bytes: one mask of the window's commas, and five steps without a
// branch that depends on the text (a mispredicted branch per field would cost
// more than the whole split). Any other line is split by blocks. Inline: the
// compiler splits every line of every list.
inline void SplitLineFields(const char* p, size_t cch, bool* pfLineFeed, LineFields* pf) {
  using namespace line_fields_detail;
  uint64_t commas = 0;
  uint64_t nuls = 0;
  for (size_t b = 0; b < kWindow; b += kBlock) {
    commas |= uint64_t{MatchMask(p + b, ',')} << b;
    nuls |= uint64_t{MatchMask(p + b, '\0')} << b;
  }
  if (cch < kWindow) {
    const uint64_t keep = (uint64_t{1} << cch) - 1;
    commas &= keep;
    nuls &= keep;
  }
  size_t start = 0;
  int cFields = 1;
  for (int k = 0; k < kSplitFields; ++k) {
    const bool fComma = commas != 0;
    const size_t end = fComma ? static_cast<size_t>(__builtin_ctzll(commas)) : cch;
    pf->apch[k] = p + start;
    pf->acch[k] = end - start;
    if (k < kSplitFields - 1) cFields += fComma ? 1 : 0;
    pf->fOpenEnd = !fComma;
    start = end + 1;
    commas &= commas - 1;
  }
  pf->cFields = cFields;
  if (nuls != 0 || (pf->fOpenEnd && cch > kWindow)) SplitLineByBlocks(p, cch, pfLineFeed, pf);
}

// The sysop name field of a split line as it stands (underscores not yet read
// as blanks), without a line feed that ends it; empty when the line has fewer
// fields.
inline std::string_view SysopNameField(const LineFields& f) {
  if (f.cFields <= kNameField) return std::string_view();
  std::string_view name(f.apch[kNameField], f.acch[kNameField]);
  // A line handed over with its line feed keeps it in its last field.
  if (!name.empty() && name.back() == '\n') name.remove_suffix(1);
  return name;
}

