#include "index/sysop_name.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

constexpr size_t kNameField = 4;      // the sysop name is the fifth field
constexpr size_t kParsedChars = 255;  // characters of a line that the compiler reads

}  // namespace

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

std::string SysopNameOfLine(const std::string& line) {
  std::string_view text(line);
  // The compiler reads a line as text that a NUL byte ends.
  text = text.substr(0, std::min(kParsedChars, text.find('\0')));
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  size_t start = 0;
  for (size_t field = 0; field < kNameField; ++field) {
    const size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) return std::string();
    start = comma + 1;
  }
  const size_t end = text.find(',', start);
  std::string name(text.substr(start, end == std::string_view::npos ? end : end - start));
  for (char& ch : name) {
    if (ch == '_') ch = ' ';
  }
  return name;
}
