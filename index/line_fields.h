// The first fields of a nodelist line, split at its commas: the keyword, the
// number and the sysop name. The compiler files a line under the name this
// split gives, and every reader finds it by the same split, so it lives here
// once.
#pragma once

#include <cstddef>
#include <string_view>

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

// Splits the cch <= kParsedLineChars bytes at p (kSplitReadable bytes from p
// readable) at
// its commas, up to the end of the name field. A NUL ends the line there, and
// then no line feed follows it: *pfLineFeed becomes false.
void SplitLineFields(const char* p, size_t cch, bool* pfLineFeed, LineFields* pf);

// The sysop name field of a split line as it stands (underscores not yet read
// as blanks), without a line feed that ends it; empty when the line has fewer
// fields.
std::string_view SysopNameField(const LineFields& f);
