#include "util/path_ops.h"

#include "support/checked.h"
#include "util/assertion.h"
#include "support/char_tables.h"
#include "util/full_path.h"

static constexpr const char* kUnit = UNIT_UTIL;

namespace {

// Characters of a path that SplitPath looks at (after the leading blanks).
constexpr int kMaxPathChars = 260;
// Characters kept of one component.
constexpr int kMaxComponentChars = PATH_COMPONENT_SIZE - 1;

bool IsSeparator(char ch) { return ch == '\\' || ch == '/'; }

// Copies cch characters at pch, cut to a component's size, into pszOut if given.
void TakeComponent(char* pszOut, const char* pch, int cch) {
  if (pszOut == nullptr) return;
  if (cch > kMaxComponentChars) cch = kMaxComponentChars;
  if (cch > 0) X_MEMCPY(pszOut, pch, cch);
  pszOut[cch] = '\0';
}

// The working copy of a path being split: position -1 is the start mark and a
// ":" at position 1 is the drive colon.
struct WorkPath {
  char sz[kMaxPathChars + 1];
  int cch;

  bool IsDriveColon(int i) const { return i == 1 && sz[1] == ':'; }
  // A ":" at i that is an ordinary character, not the drive colon.
  bool IsPlainColon(int i) const { return i >= 0 && i != 1 && sz[i] == ':'; }
};

}  // namespace

uint16_t SplitPath(const char* psz, char* pszDrive, char* pszDir, char* pszName, char* pszExt) {
  if (pszDrive != nullptr) pszDrive[0] = '\0';
  if (pszDir != nullptr) pszDir[0] = '\0';
  if (pszName != nullptr) pszName[0] = '\0';
  if (pszExt != nullptr) pszExt[0] = '\0';

  WorkPath work;
  work.cch = 0;
  if (psz != nullptr) {
    while (*psz == ' ') ++psz;
    while (work.cch < kMaxPathChars && psz[work.cch] != '\0') {
      work.sz[work.cch] = psz[work.cch];
      ++work.cch;
    }
  }
  work.sz[work.cch] = '\0';

  uint16_t bits = 0;
  int end = work.cch;  // the working copy is cut here as components are taken
  bool inDirectory = false;
  bool haveExt = false;
  int cSeparators = 0;
  bool endedAtDrive = false;

  for (int i = work.cch - 1;; --i) {
    const bool atStart = i < 0;
    const char ch = atStart ? '\0' : work.sz[i];
    const bool atDriveColon = work.IsDriveColon(i);

    if (!inDirectory) {
      if (!atStart && (ch == '*' || ch == '?')) {
        bits |= SPLIT_WILDCARD;
        continue;
      }
      if (!atStart && ch == '.') {
        // "X:." and "X:.." with a colon that is not the drive's name a directory.
        const bool dotIsDirectory =
            i == end - 1 && (work.IsPlainColon(i - 1) ||
                             (i >= 1 && work.sz[i - 1] == '.' && work.IsPlainColon(i - 2)));
        if (dotIsDirectory) {
          inDirectory = true;
          cSeparators = 1;
        } else if (!haveExt) {
          TakeComponent(pszExt, work.sz + i, end - i);
          end = i;
          haveExt = true;
          bits |= SPLIT_EXTENSION;
        }
        continue;
      }
      if (atStart || atDriveColon || IsSeparator(ch)) {
        TakeComponent(pszName, work.sz + (i + 1), end - (i + 1));
        if (end > i + 1) bits |= SPLIT_NAME;
        end = i + 1;
        if (atStart || atDriveColon) {
          endedAtDrive = atDriveColon;
          break;
        }
        inDirectory = true;
        cSeparators = 1;
      }
      continue;
    }

    if (!atStart && IsSeparator(ch)) {
      ++cSeparators;
      continue;
    }
    if (atStart || atDriveColon) {
      const int first = i + 1;
      TakeComponent(pszDir, work.sz + first, end - first);
      if (end > first) bits |= SPLIT_DIRECTORY;
      if (cSeparators > 2 && end - first >= 2 && work.sz[first] == '\\' &&
          work.sz[first + 1] == '\\')
        bits |= SPLIT_UNC;
      endedAtDrive = atDriveColon;
      break;
    }
  }

  if (endedAtDrive) {
    if (pszDrive != nullptr) {
      pszDrive[0] = work.sz[0];
      pszDrive[1] = ':';
      pszDrive[2] = '\0';
    }
    bits |= SPLIT_DRIVE;
  }
  return bits;
}

void MergePath(char* pszOut, const char* pszDrive, const char* pszDir, const char* pszName,
               const char* pszExt) {
  if (pszOut == nullptr) return;
  char* pch = pszOut;
  if (pszDrive != nullptr && pszDrive[0] != '\0') {
    *pch++ = pszDrive[0];
    *pch++ = ':';
  }
  if (pszDir != nullptr && pszDir[0] != '\0') {
    const uint32_t cch = X_STRLEN(pszDir);
    X_MEMCPY(pch, pszDir, cch);
    pch += cch;
    if (!IsSeparator(pszDir[cch - 1])) *pch++ = '\\';
  }
  for (const char* pszPart : {pszName, pszExt}) {
    if (pszPart == nullptr) continue;
    const uint32_t cch = X_STRLEN(pszPart);
    X_MEMCPY(pch, pszPart, cch);
    pch += cch;
  }
  *pch = '\0';
}

void AddDefaultExt(char* psz, const char* pszExt) {
  const bool havePath = CHECK_ARG(psz != NULL);
  CHECK_ARG(pszExt != NULL);
  if (!havePath) return;

  char szDrive[PATH_DRIVE_SIZE];
  char szDir[PATH_COMPONENT_SIZE];
  char szName[PATH_COMPONENT_SIZE];
  char szExt[PATH_COMPONENT_SIZE];
  SplitPath(psz, szDrive, szDir, szName, szExt);
  if (szExt[0] == '\0') {
    // A null extension ends the run in the checked copy.
    if (pszExt != nullptr && X_STRLEN(pszExt) > static_cast<uint32_t>(kMaxComponentChars)) {
      X_MEMCPY(szExt, pszExt, kMaxComponentChars);
      szExt[kMaxComponentChars] = '\0';
    } else {
      X_STRCPY(szExt, pszExt);
    }
  }
  MergePath(psz, szDrive, szDir, szName, szExt);
}

void UpcaseString(char* psz) {
  if (psz == nullptr) return;
  for (; *psz != '\0'; ++psz) *psz = UpperChar(*psz);
}

uint32_t CopyPadded(char* pszDest, const char* psz, uint32_t cb) {
  CHECK_ARG(pszDest != NULL);
  const uint32_t cch = psz != nullptr ? X_STRLEN(psz) : 0;
  if (cch < cb) {
    // A null destination ends the run in the checked copy or fill.
    if (psz != nullptr) X_MEMCPY(pszDest, psz, cch);
    X_MEMSET(pszDest == nullptr ? nullptr : pszDest + cch, 0, cb - cch);
  } else if (psz != nullptr) {
    X_MEMCPY(pszDest, psz, cb);
  }
  return cch;
}

bool CompleteUserPath(char* pszOut, const char* psz, uint32_t cch, const char* pszExt, char* pszWork) {
  X_MEMSET(pszWork, 0, PATH_WORK_SIZE);
  if (cch >= 260) cch = 259;
  if (cch > 0) X_MEMCPY(pszWork, psz, cch);
  AddDefaultExt(pszWork, pszExt);
  UpcaseString(pszWork);
  return X_STRLEN(pszWork) < 260 && GetFullPath(pszOut, pszWork) != 0;
}

void WrittenFileName(char* pszOut, const char* psz, uint32_t cch, const char* pszExt) {
  if (!CHECK_ARG(pszOut != NULL)) return;
  if (!CHECK_ARG(psz != NULL) || !CHECK_ARG(pszExt != NULL)) {
    pszOut[0] = '\0';
    return;
  }
  char szWork[PATH_WORK_SIZE] = {};
  if (cch >= 260) cch = 259;
  if (cch > 0) X_MEMCPY(szWork, psz, cch);
  char szName[PATH_COMPONENT_SIZE];
  char szExt[PATH_COMPONENT_SIZE];
  SplitPath(szWork, nullptr, nullptr, szName, szExt);
  bool fUpper = false;
  for (const char* p = szName; *p != '\0'; ++p) fUpper = fUpper || (*p >= 'A' && *p <= 'Z');
  for (const char* p = szExt; *p != '\0'; ++p) fUpper = fUpper || (*p >= 'A' && *p <= 'Z');
  if (szExt[0] == '\0') {
    int i = 0;
    for (; i < kMaxComponentChars && pszExt[i] != '\0'; ++i) {
      const char ch = pszExt[i];
      szExt[i] = (!fUpper && ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
    }
    szExt[i] = '\0';
  }
  MergePath(pszOut, nullptr, nullptr, szName, szExt);
}

char SkipSpace(const char** ppch) {
  if (!CHECK_ARG(ppch != NULL)) return '\0';
  if (!CHECK_ARG(*ppch != NULL)) return '\0';
  while (IsSpaceChar(**ppch)) ++*ppch;
  return **ppch;
}
