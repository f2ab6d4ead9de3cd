#include "util/dos_datetime.h"

#include "util/assertion.h"

namespace {
constexpr const char* kUnit = UNIT_UTIL;
}  // namespace

int CompareDosDateTime(const uint16_t* pfdate1, const uint16_t* pftime1, const uint16_t* pfdate2,
                       const uint16_t* pftime2) {
  const bool ok1 = CHECK_ARG(pfdate1 != NULL);
  const bool ok2 = CHECK_ARG(pftime1 != NULL);
  const bool ok3 = CHECK_ARG(pfdate2 != NULL);
  const bool ok4 = CHECK_ARG(pftime2 != NULL);
  if (!(ok1 && ok2 && ok3 && ok4)) return 0;
  struct Field {
    int shift;
    int mask;
  };
  static const Field kDateFields[] = {{9, 0x7F}, {5, 0x0F}, {0, 0x1F}};
  static const Field kTimeFields[] = {{11, 0x1F}, {5, 0x3F}, {0, 0x1F}};
  for (const Field& f : kDateFields) {
    const int d = ((*pfdate1 >> f.shift) & f.mask) - ((*pfdate2 >> f.shift) & f.mask);
    if (d != 0) return d;
  }
  for (const Field& f : kTimeFields) {
    const int d = ((*pftime1 >> f.shift) & f.mask) - ((*pftime2 >> f.shift) & f.mask);
    if (d != 0) return d;
  }
  return 0;
}
