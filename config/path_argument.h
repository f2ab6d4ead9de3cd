// The argument of NODEINDEX, NODELIST and POINTLIST: a path up to the first
// white space, then, after the white space, a number (the open attempts of
// NODEINDEX, the default zone of a list); anything after that is ignored.
// Every program that reads these lines reads them by these rules.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct PathArgument {
  std::string_view path;
  const char* pszNumber = nullptr;  // where the number is read; null when nothing follows the path
};

PathArgument SplitPathArgument(const char* psz);

// True when the path is too long to be taken (259 characters or more).
bool IsPathArgumentTooLong(const PathArgument& arg);

// The number after the path, read as atoi reads it (low 16 bits; text that
// is no number gives 0), or fallback when nothing follows the path.
uint16_t PathArgumentNumber(const PathArgument& arg, uint16_t fallback);

// A series (successive issues told apart by a three-digit extension) is
// named by a path whose file name (after the last "/" or "\") has no
// extension; dots in folder names do not count.
bool NamesSeries(const char* pszPath);

// The index path of a NODEINDEX argument: the path completed with the
// default extension .NDX, upper-cased, made full, into pszOut (PATH_SIZE
// bytes); pszWork (PATH_WORK_SIZE bytes) receives the text before
// completion, for messages. False when the path is too long or cannot be
// completed.
bool CompleteNodeIndexPath(const PathArgument& arg, char* pszOut, char* pszWork);
