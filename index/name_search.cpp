/*
 * Tries the text at each word start of the name, comparing byte by byte with both sides folded
 * alike.
 */
#include "index/name_search.h"

#include "index/sysop_name.h"

namespace {

bool IsWordChar(uint8_t ch) {
  // Bytes from 0x80 up count as letters, so no word starts right after one.
  return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch >= 0x80;
}

uint8_t Folded(char ch) { return NameUpper(static_cast<uint8_t>(ch == '_' ? ' ' : ch)); }

}  // namespace

bool NameHasWordPrefix(const std::string& name, const std::string& text) {
  if (text.empty() || text.size() > name.size()) return false;
  for (size_t p = 0; p + text.size() <= name.size(); ++p) {
    if (p > 0 && IsWordChar(Folded(name[p - 1]))) continue;
    size_t i = 0;
    while (i < text.size() && Folded(name[p + i]) == Folded(text[i])) ++i;
    if (i == text.size()) return true;
  }
  return false;
}
