// NODELIST and POINTLIST lines: which file on disk each one means.
#pragma once

#include <string>
#include <vector>

#include "index/index_format.h"

// What each NODELIST and POINTLIST line asked for, in descriptor order, so
// that the files can be chosen again: the full path (without the extension
// for a series), the line and the kind of file.
struct ListChoice {
  std::string pattern;
  bool fSeries = false;
  uint32_t lineNumber = 0;
  const char* pszType = "";
};
struct ListChoiceState {
  std::vector<ListChoice> choices;
};
extern ListChoiceState ListChoices;

void CfgNodelist(const char* psz);
void CfgPointlist(const char* psz);

// Chooses the file (a fixed file, or the newest issue of a series), appends
// its descriptor to the descriptor list and counts it. Failures end the run.
NodelistDesc* AddNodelistFile(const char* psz, const char* pszType);

// Position of the last four characters of pszFile when they are a dot and
// three digits (and the name has at least five characters), or null.
const char* GetNumericExtension(const char* pszFile);

// Chooses the file of every descriptor again, as its line did: a newer issue
// of a series may have arrived, or a file may have changed, since the
// configuration was read. Failures end the run with the same messages.
void RechooseListFiles();
