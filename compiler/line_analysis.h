// What a nodelist line says by itself, before the address it leads to is
// known: its keyword, its number and its sysop name. Inline, as the compiler
// asks it of every line of every list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "compiler/node_keys.h"
#include "index/line_fields.h"
#include "support/char_tables.h"
#include "util/text_number.h"

// Field i as text: underscores as blanks, the line feed when it ends the
// field, NUL-terminated in szOut (kParsedLineChars + 2 bytes). Only for the
// short keyword and number fields.
inline const char* FieldText(const LineFields& f, int i, bool fLineFeed, char* szOut) {
  size_t n = 0;
  if (i < f.cFields) {
    for (size_t k = 0; k < f.acch[i]; ++k) szOut[n++] = f.apch[i][k] == '_' ? ' ' : f.apch[i][k];
    if (i == f.cFields - 1 && f.fOpenEnd && fLineFeed) szOut[n++] = '\n';
  }
  szOut[n] = '\0';
  return szOut;
}

// True for a line that is skipped: empty, a comment, or starting with a
// blank (cch characters at p; fLineFeed: a line feed ends them).
inline bool IsSkippedLine(const char* p, size_t cch, bool fLineFeed) {
  return cch == 0 ? fLineFeed : (p[0] == ' ' || p[0] == ';');
}

// True when the keyword field is empty: a node line, or a point line after a
// Boss line.
inline bool HasNoKeyword(const LineFields& f, bool fLineFeed) {
  return f.acch[kKeywordField] == 0 && !(f.cFields == 1 && fLineFeed);
}

// The keyword of the line (field 0, not empty), underscores as blanks and
// upper-cased: its row of the keyword table, or null.
inline const NodeKey* LineKeyword(const LineFields& f, bool fLineFeed) {
  // Every keyword is short: a short field (about one line in four has one)
  // is upper-cased as it is read, without the general copy.
  constexpr size_t kShortField = 8;
  if (f.cFields > 0 && f.acch[0] < kShortField) {
    char szShort[kShortField + 1];
    size_t n = 0;
    for (; n < f.acch[0]; ++n) {
      const char ch = f.apch[0][n];
      if (ch == '\0') break;  // the text ends there, as for the copy below
      szShort[n] = UpperChar(ch == '_' ? ' ' : ch);
    }
    if (n == f.acch[0] && f.cFields == 1 && f.fOpenEnd && fLineFeed) szShort[n++] = '\n';
    return FindNodeKeyN(szShort, n);
  }
  char szKey[kParsedLineChars + 2];
  const size_t cch = std::strlen(FieldText(f, 0, fLineFeed, szKey));
  for (size_t i = 0; i < cch; ++i) szKey[i] = UpperChar(szKey[i]);
  return FindNodeKeyN(szKey, cch);
}

// The number field as AtoiLow16 reads it, underscores as blanks; a field of
// plain digits (nearly every line) is read in place.
inline uint16_t NumberOfField(const LineFields& f, bool fLineFeed) {
  char szNumber[kParsedLineChars + 2];
  return AtoiLow16(FieldText(f, 1, fLineFeed, szNumber));
}
inline uint16_t LineNumber(const LineFields& f, bool fLineFeed) {
  if (f.cFields > 1 && f.acch[1] != 0) {
    const char* p = f.apch[1];
    uint32_t value = 0;  // kept to 16 bits at the end, which equals keeping it so at every step
    size_t i = 0;
    for (; i < f.acch[1] && static_cast<unsigned char>(p[i] - '0') < 10; ++i) {
      value = value * 10 + static_cast<uint32_t>(p[i] - '0');
    }
    if (i == f.acch[1]) return static_cast<uint16_t>(value & 0xFFFF);
  }
  return NumberOfField(f, fLineFeed);
}

// The sysop name field of the line at p: at p and empty when the line has
// fewer than five fields.
inline std::string_view LineSysopName(const LineFields& f, const char* p) {
  if (f.cFields <= kNameField) return std::string_view(p, 0);
  return SysopNameField(f);
}
