/*
 * Turns the text of a look-up into an AddressPattern, and a pattern into a range of 64-bit address
 * keys. The parser fills a local pattern whose parts all start as wildcards, so it can stop early
 * and leave the later parts open; the caller's pattern is written only on success.
 */
#include "index/address_pattern.h"

namespace {

constexpr long kMaxPart = 0xFFFF;

// A number of 1 to 5 digits up to 65535, or "*" when fStar allows it.
bool ReadPart(const char** pp, long* pValue, bool* pStar) {
  const char* p = *pp;
  *pStar = false;
  if (*p == '*') {
    *pStar = true;
    *pValue = AddressPattern::kAny;
    *pp = p + 1;
    return true;
  }
  long value = 0;
  int cDigits = 0;
  while (*p >= '0' && *p <= '9') {
    // The digit limit keeps value at 99999 or less, so it cannot overflow. Leading zeros count:
    // "000052" fails.
    if (++cDigits > 5) return false;
    value = value * 10 + (*p++ - '0');
  }
  if (cDigits == 0 || value > kMaxPart) return false;
  *pValue = value;
  *pp = p;
  return true;
}

}  // namespace

bool ParseAddressPattern(const char* pszText, AddressPattern* pPattern) {
  if (pszText == nullptr || pPattern == nullptr) return false;
  AddressPattern pat;
  const char* p = pszText;
  bool fStar = false;
  if (p[0] == '*' && p[1] == '\0') {
    *pPattern = pat;
    return true;
  }
  long first = 0;
  if (!ReadPart(&p, &first, &fStar) || fStar) return false;
  bool fZone = false;
  if (*p == ':') {
    fZone = true;
    pat.zone = first;
    ++p;
    if (!ReadPart(&p, &pat.net, &fStar)) return false;
    if (fStar) {
      if (*p != '\0') return false;
      *pPattern = pat;
      return true;
    }
  } else {
    pat.net = first;
  }
  if (*p == '\0') {
    // "2:5020" is the net; a lone number is not an address.
    if (!fZone) return false;
    *pPattern = pat;
    return true;
  }
  if (*p++ != '/') return false;
  if (!ReadPart(&p, &pat.node, &fStar)) return false;
  if (fStar) {
    if (*p != '\0') return false;
    *pPattern = pat;
    return true;
  }
  // Without a point part the node itself is meant: "2:5020/52" gives point 0, not every point.
  pat.point = 0;
  if (*p == '.') {
    ++p;
    if (!ReadPart(&p, &pat.point, &fStar)) return false;
  }
  if (*p != '\0') return false;
  *pPattern = pat;
  return true;
}

bool IsValidAddressPattern(const AddressPattern& pat) {
  const long parts[] = {pat.zone, pat.net, pat.node, pat.point};
  bool fAny = false;
  for (int i = 0; i < 4; ++i) {
    if (parts[i] != AddressPattern::kAny && (parts[i] < 0 || parts[i] > kMaxPart)) return false;
    // A wildcard zone does not bind the later parts, so "5020/52" is valid in every zone.
    if (i == 0) continue;
    if (fAny && parts[i] != AddressPattern::kAny) return false;
    fAny = parts[i] == AddressPattern::kAny;
  }
  return true;
}

bool IsSingleAddress(const AddressPattern& pat) {
  return pat.net != AddressPattern::kAny && pat.node != AddressPattern::kAny &&
         pat.point != AddressPattern::kAny;
}

void PatternKeyRange(const AddressPattern& pat, uint16_t zone, uint64_t* pFirst, uint64_t* pLast) {
  auto lo = [](long v) { return static_cast<uint64_t>(v == AddressPattern::kAny ? 0 : v); };
  auto hi = [](long v) { return static_cast<uint64_t>(v == AddressPattern::kAny ? kMaxPart : v); };
  const uint64_t z = uint64_t{zone} << 48;
  *pFirst = z | (lo(pat.net) << 32) | (lo(pat.node) << 16) | lo(pat.point);
  *pLast = z | (hi(pat.net) << 32) | (hi(pat.node) << 16) | hi(pat.point);
}
