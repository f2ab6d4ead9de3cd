#include "compiler/line_analysis.h"

#include "util/text_number.h"

const char* FieldText(const LineFields& f, int i, bool fLineFeed, char* szOut) {
  size_t n = 0;
  if (i < f.cFields) {
    for (size_t k = 0; k < f.acch[i]; ++k) szOut[n++] = f.apch[i][k] == '_' ? ' ' : f.apch[i][k];
    if (i == f.cFields - 1 && f.fOpenEnd && fLineFeed) szOut[n++] = '\n';
  }
  szOut[n] = '\0';
  return szOut;
}

uint16_t NumberOfField(const LineFields& f, bool fLineFeed) {
  char szNumber[kParsedLineChars + 2];
  return AtoiLow16(FieldText(f, 1, fLineFeed, szNumber));
}
