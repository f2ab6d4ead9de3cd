#include "util/net_addr.h"

#include "support/checked.h"
#include "util/assertion.h"
#include "support/char_tables.h"

static constexpr const char* kUnit = UNIT_UTIL;

namespace {

// Reads the run of digits at *ppch (possibly empty) and moves past it. The
// value keeps its low 16 bits however long the run is.
uint16_t ReadNumber(const char** ppch) {
  uint32_t value = 0;
  const char* pch = *ppch;
  while (IsDigitChar(*pch)) {
    value = (value * 10 + static_cast<uint32_t>(*pch - '0')) & 0xFFFFu;
    ++pch;
  }
  *ppch = pch;
  return static_cast<uint16_t>(value);
}

// Reads "digits" followed by chEnd at *ppch and moves past chEnd; false when
// there is no digit or the digits are not followed by chEnd.
bool ReadNumberBefore(const char** ppch, char chEnd, uint16_t* pw) {
  const char* pch = *ppch;
  if (!IsDigitChar(*pch)) return false;
  const uint16_t w = ReadNumber(&pch);
  if (*pch != chEnd) return false;
  *pw = w;
  *ppch = pch + 1;
  return true;
}

}  // namespace

bool IsNetAddrChar(char ch) { return ch != '\0' && X_STRCHR("0123456789:/.", ch) != nullptr; }

bool IsCharInToken(const char* pch, char ch) {
  if (!CHECK_ARG(pch != NULL)) return false;
  for (; *pch != '\0' && !IsSpaceChar(*pch); ++pch) {
    if (*pch == ch) return true;
  }
  return false;
}

const char* ParseNetAddr(NetAddr* pnetAddr, const char* psz) {
  const bool haveAddr = CHECK_ARG(pnetAddr != NULL);
  const bool haveText = CHECK_ARG(psz != NULL);
  if (!haveAddr || !haveText) return nullptr;

  const char* p = psz;
  while (IsSpaceChar(*p)) ++p;

  // zone: only in the full form zone:net/node
  if (IsNetAddrChar(*p) && IsCharInToken(p, ':')) {
    if (!ReadNumberBefore(&p, ':', &pnetAddr->zone)) return nullptr;
    if (!IsDigitChar(*p) || !IsCharInToken(p, '/')) return nullptr;
  }
  // net/
  if (IsNetAddrChar(*p) && IsCharInToken(p, '/')) {
    if (!ReadNumberBefore(&p, '/', &pnetAddr->net)) return nullptr;
    if (!IsDigitChar(*p)) return nullptr;
  }
  // node: a "." here means the node is kept
  if (IsNetAddrChar(*p) && *p != '.') pnetAddr->node = ReadNumber(&p);
  // .point
  if (*p == '.') {
    ++p;
    pnetAddr->point = ReadNumber(&p);
  } else {
    pnetAddr->point = 0;
  }

  if (pnetAddr->zone == 0 || pnetAddr->net == 0) return nullptr;
  return p;
}

int CompareNetAddr(const NetAddr* pnetAddr1, const NetAddr* pnetAddr2) {
  const bool haveFirst = CHECK_ARG(pnetAddr1 != NULL);
  const bool haveSecond = CHECK_ARG(pnetAddr2 != NULL);
  if (!haveFirst || !haveSecond) return 0;

  if (pnetAddr1->zone != pnetAddr2->zone) return int{pnetAddr1->zone} - int{pnetAddr2->zone};
  if (pnetAddr1->net != pnetAddr2->net) return int{pnetAddr1->net} - int{pnetAddr2->net};
  if (pnetAddr1->node != pnetAddr2->node) return int{pnetAddr1->node} - int{pnetAddr2->node};
  return int{pnetAddr1->point} - int{pnetAddr2->point};
}

int CompareNetAddrQ(const void* p1, const void* p2) {
  return CompareNetAddr(static_cast<const NetAddr*>(p1), static_cast<const NetAddr*>(p2));
}

std::string NetAddrText(const NetAddr& a) {
  std::string text = std::to_string(a.zone) + ':' + std::to_string(a.net) + '/' + std::to_string(a.node);
  if (a.point != 0) text += '.' + std::to_string(a.point);
  return text;
}
