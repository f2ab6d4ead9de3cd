#include "index/internet_host.h"

#include <array>
#include <cstring>

#include "support/char_tables.h"

namespace {

bool IsHexDigit(char ch) { return (CharClass[static_cast<uint8_t>(ch)] & (CC_DIGIT | CC_HEX)) != 0; }

// What each character may be in a host name's label: kLabelChar for an
// ASCII letter, digit or hyphen, and kNoDigit too for a letter or hyphen.
constexpr unsigned kLabelChar = 1, kNoDigit = 2;
constexpr std::array<uint8_t, 256> kHostChars = [] {
  std::array<uint8_t, 256> t{};
  for (int ch = '0'; ch <= '9'; ++ch) t[static_cast<size_t>(ch)] = kLabelChar;
  for (int ch = 'a'; ch <= 'z'; ++ch) t[static_cast<size_t>(ch)] = kLabelChar | kNoDigit;
  for (int ch = 'A'; ch <= 'Z'; ++ch) t[static_cast<size_t>(ch)] = kLabelChar | kNoDigit;
  t['-'] = kLabelChar | kNoDigit;
  return t;
}();

// A decimal number of 1 to cchMax digits no greater than max; *pValue its value.
bool ParseNumber(std::string_view text, size_t cchMax, unsigned max, unsigned* pValue) {
  if (text.empty() || text.size() > cchMax) return false;
  unsigned v = 0;
  for (char ch : text) {
    if (!IsDigitChar(ch)) return false;
    v = v * 10 + static_cast<unsigned>(ch - '0');
  }
  if (v > max) return false;
  *pValue = v;
  return true;
}

bool ParsePort(std::string_view text, uint16_t* pPort) {
  unsigned v = 0;
  if (!ParseNumber(text, 5, 65535, &v) || v == 0) return false;
  *pPort = static_cast<uint16_t>(v);
  return true;
}

bool IsAllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char ch : text) {
    if (!IsDigitChar(ch)) return false;
  }
  return true;
}

// The host part of a value: kept when it is a name or a literal.
std::string_view HostOrNothing(std::string_view text) {
  if (IsIpv4Literal(text) || IsHostName(text)) {
    if (!text.empty() && text.back() == '.') text.remove_suffix(1);
    return text;
  }
  return std::string_view();
}

}  // namespace

bool IsIpv4Literal(std::string_view text) {
  int cParts = 0;
  size_t start = 0;
  while (true) {
    const size_t dot = text.find('.', start);
    const std::string_view part = text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    unsigned v = 0;
    const bool fLeadingZero = part.size() > 1 && part[0] == '0';
    if (fLeadingZero || !ParseNumber(part, 3, 255, &v)) return false;
    ++cParts;
    if (dot == std::string_view::npos) break;
    if (cParts == 4) return false;
    start = dot + 1;
  }
  return cParts == 4;
}

bool IsIpv6Literal(std::string_view text) {
  if (text.size() < 2 || text.size() > 45) return false;
  int cGroups = 0;
  bool fGap = false;
  size_t i = 0;
  if (text.substr(0, 2) == "::") {
    fGap = true;
    i = 2;
    if (i == text.size()) return true;
  } else if (text[0] == ':') {
    return false;
  }
  while (i < text.size()) {
    size_t end = i;
    while (end < text.size() && text[end] != ':') ++end;
    const std::string_view group = text.substr(i, end - i);
    if (end == text.size() && group.find('.') != std::string_view::npos) {
      // The last 32 bits written as IPv4.
      if (!IsIpv4Literal(group)) return false;
      cGroups += 2;
      break;
    }
    if (group.empty() || group.size() > 4) return false;
    for (char ch : group) {
      if (!IsHexDigit(ch)) return false;
    }
    ++cGroups;
    if (end == text.size()) break;
    // A colon: another group follows, or a second colon makes the gap.
    i = end + 1;
    if (i < text.size() && text[i] == ':') {
      if (fGap) return false;
      fGap = true;
      ++i;
      if (i == text.size()) break;
    } else if (i == text.size()) {
      return false;
    }
  }
  return fGap ? cGroups <= 7 : cGroups == 8;
}

bool IsHostName(std::string_view text, bool fNeedDot) {
  if (!text.empty() && text.back() == '.') text.remove_suffix(1);
  if (text.empty() || text.size() > 253) return false;
  int cLabels = 0;
  bool fLastAllDigits = false;
  size_t start = 0;
  while (true) {
    const auto* dot = static_cast<const char*>(std::memchr(text.data() + start, '.', text.size() - start));
    const size_t end = dot != nullptr ? static_cast<size_t>(dot - text.data()) : text.size();
    const std::string_view label = text.substr(start, end - start);
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
    // Every character one of a label, and whether any is no digit.
    unsigned any = 0;
    for (const char ch : label) {
      const unsigned k = kHostChars[static_cast<unsigned char>(ch)];
      if (k == 0) return false;
      any |= k;
    }
    ++cLabels;
    fLastAllDigits = (any & kNoDigit) == 0;
    if (dot == nullptr) break;
    start = end + 1;
  }
  if (fLastAllDigits) return false;
  return !fNeedDot || cLabels >= 2;
}

HostPortView ParseHostPortView(std::string_view value) {
  HostPortView out;
  if (value.empty()) return out;
  if (IsAllDigits(value)) {
    ParsePort(value, &out.port);
    return out;
  }
  if (value[0] == '[') {
    const size_t close = value.find(']');
    if (close == std::string_view::npos) return out;
    const std::string_view inside = value.substr(1, close - 1);
    if (IsIpv6Literal(inside)) out.host = inside;
    const std::string_view rest = value.substr(close + 1);
    if (rest.size() > 1 && rest[0] == ':') ParsePort(rest.substr(1), &out.port);
    return out;
  }
  const size_t colon = value.find(':');
  if (colon == std::string_view::npos) {
    out.host = HostOrNothing(value);
  } else if (value.find(':', colon + 1) == std::string_view::npos) {
    out.host = HostOrNothing(value.substr(0, colon));
    ParsePort(value.substr(colon + 1), &out.port);
  } else if (IsIpv6Literal(value)) {
    out.host = value;
  }
  return out;
}

std::string_view Ipv4OfPhone(std::string_view phone, char (&buffer)[16]) {
  // "000-" and at most fifteen characters: "255-255-255-255".
  if (phone.substr(0, 4) != "000-" || phone.size() - 4 > 15) return std::string_view();
  const std::string_view rest = phone.substr(4);
  for (size_t i = 0; i < rest.size(); ++i) buffer[i] = rest[i] == '-' ? '.' : rest[i];
  const std::string_view out(buffer, rest.size());
  return IsIpv4Literal(out) ? out : std::string_view();
}
