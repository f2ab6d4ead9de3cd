#include "config/path_argument.h"

#include "support/char_tables.h"
#include "util/console.h"
#include "util/path_ops.h"
#include "util/text_number.h"

PathArgument SplitPathArgument(const char* psz) {
  const char* p = psz;
  while (*p != '\0' && !IsSpaceChar(*p)) ++p;
  PathArgument arg;
  arg.path = std::string_view(psz, static_cast<size_t>(p - psz));
  if (SkipSpace(&p) != '\0') arg.pszNumber = p;
  return arg;
}

bool IsPathArgumentTooLong(const PathArgument& arg) { return arg.path.size() >= PATH_SIZE - 1; }

uint16_t PathArgumentNumber(const PathArgument& arg, uint16_t fallback) {
  return arg.pszNumber != nullptr ? AtoiLow16(arg.pszNumber) : fallback;
}

bool NamesSeries(const char* pszPath) {
  return (SplitPath(pszPath, nullptr, nullptr, nullptr, nullptr) & SPLIT_EXTENSION) == 0;
}

bool CompleteNodeIndexPath(const PathArgument& arg, char* pszOut, char* pszWork) {
  if (IsPathArgumentTooLong(arg)) return false;
  return CompleteUserPath(pszOut, arg.path.data(), static_cast<uint32_t>(arg.path.size()), ".NDX", pszWork);
}
