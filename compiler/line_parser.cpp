#include "compiler/line_parser.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "compiler/line_analysis.h"
#include "compiler/name_hash.h"
#include "compiler/node_keys.h"
#include "index/line_fields.h"
#include "util/run_mode.h"
#include "util/assertion.h"
#include "util/dos_text_reader.h"
#include "util/platform/file_info.h"
#include "util/platform/shared_open.h"
#include "util/progress.h"

namespace {

constexpr const char* kUnit = UNIT_COMPILER;
// Every line the reader hands out can be split where it lies.
static_assert(NODELIST_LINE_MAX == kParsedLineChars);
static_assert(kSplitReadable <= DosTextReader::ReadableFromBody());

// Reads the keyword and the number of a split line into the current address
// (a Boss line sets the boss); true when the line is indexed, its type then
// in *pwType. Nothing to file: an unknown keyword, a Boss line, a line the
// index does not take. With fQuiet, a line in error says nothing.
bool ReadLineAddress(CompilerState& cs, const NodelistDesc* pndl, uint16_t fPointlist, const LineFields& f,
                     bool fLineFeed, bool fQuiet, uint16_t* pwType) {
  ParseState& Parse = cs.Parse;
  uint16_t wType;
  if (HasNoKeyword(f, fLineFeed)) {
    wType = TypeOfUnmarkedLine(Parse);
  } else {
    const NodeKey* pKey = LineKeyword(f, fLineFeed);
    if (pKey == nullptr) {
      if (!fQuiet) {
        ShowMessage(cs.Con, "! Unknown node type in line %lu\n", static_cast<unsigned long>(Parse.lineNumber));
      }
      return false;
    }
    wType = pKey->wType;
  }

  if (wType == NODE_BOSS) {
    NetAddr& cur = Parse.current;
    char szAddr[NODELIST_LINE_MAX + 2];
    cur.zone = pndl->wDefZone;
    if (ParseNetAddr(&cur, FieldText(f, 1, fLineFeed, szAddr)) == nullptr) {
      if (!fQuiet) {
        ShowMessage(cs.Con, "! Invalid boss address in line %lu\n", static_cast<unsigned long>(Parse.lineNumber));
      }
    } else {
      cur.point = 0;
      Parse.fBoss = 1;
    }
    return false;
  }
  *pwType = wType;
  return AdvanceAddress(Parse, *cs.pHeader, wType, LineNumber(f, fLineFeed), fPointlist);
}

// Reads one line (the first cch <= NODELIST_LINE_MAX characters, then a line
// feed when fLineFeed; cbReadable bytes from p may be read) into the current
// address and files it: split, then the keyword, the number and the name.
bool ParseLine(CompilerState& cs, NodelistDesc* pndl, uint16_t fPointlist, const char* p, size_t cch,
               size_t cbReadable, bool fLineFeed, uint32_t offLine) {
  LineFields f;
  SplitLineFields(p, cch, &fLineFeed, &f);
  uint16_t wType;
  if (!ReadLineAddress(cs, pndl, fPointlist, f, fLineFeed, false, &wType)) return false;

  // A line with fewer than five fields is filed under an empty name.
  const std::string_view name = LineSysopName(f, p);
  const size_t cbNameReadable = cbReadable - static_cast<size_t>(name.data() - p);
  return AddNodeField(cs.HashTab, pndl, cs.Parse.current, name.data(), name.size(), cbNameReadable,
                      wType, offLine);
}

[[noreturn]] void ScanFailure(Console& con, const char* pszPath) {
  ShowMessage(con, "! Can't read: %s (the file changed while it was read)\n", pszPath);
  FatalExit();
}

// The file looked at again by its name after the scan: gone or replaced is a
// change; a look that failed (no descriptor left to read its folder) is
// reported as what it is.
void CheckUnchangedByName(Console& con, const char* pszPath, const FileInfo& before) {
  FileInfo after;
  errno = 0;
  if (!GetFileInfo(pszPath, &after)) {
    const int err = errno;
    if (err != 0 && err != ENOENT && err != ENOTDIR) {
      ShowMessage(con, "! Can't open: %s -- %s.\n", pszPath, std::strerror(err));
      FatalExit();
    }
    ScanFailure(con, pszPath);
  }
  if (!IsUnchangedFile(before, after)) ScanFailure(con, pszPath);
}

// Reads the lines of the stream from its start up to cbFile bytes, parsing
// each line that is not skipped; false on a read error. The reader hands out
// every line in place (one memchr for its line feed, no copy); skipped lines
// cost one look at their first byte. Every line starts below 2 GiB: the file
// was refused at its choice otherwise, and its size is checked before and
// after the reading.
// The part of the reader's current line that is parsed: its first
// NODELIST_LINE_MAX characters; the rest of an over-long line up to its line
// feed has been read and is dropped.
struct ParsedPart {
  const char* p;
  size_t cch;
  bool fLineFeed;  // a line feed ends the part
};

ParsedPart PartToParse(const DosTextReader& reader) {
  const std::string_view body = reader.Body();
  const size_t cch = body.size() < NODELIST_LINE_MAX ? body.size() : NODELIST_LINE_MAX;
  return ParsedPart{body.data(), cch, cch < NODELIST_LINE_MAX && reader.EndsWithLineFeed()};
}

// The parse state at the start of the file of pndl.
void StartFile(ParseState& Parse, const NodelistDesc* pndl) {
  Parse = ParseState{};
  Parse.current.zone = pndl->wDefZone;
}

bool ReadLines(CompilerState& cs, NodelistDesc* pndl, uint16_t fPointlist, FILE* pfile, uint64_t cbFile) {
  DosTextReader reader(pfile);
  reader.SetByteLimit(cbFile);  // below 2 GiB, even inside an endless line
  while (reader.ReadLine()) {
    const uint32_t offLine = static_cast<uint32_t>(reader.LineOffset());
    ++cs.Parse.lineNumber;
    const ParsedPart part = PartToParse(reader);
    if (IsSkippedLine(part.p, part.cch, part.fLineFeed)) continue;
    ParseLine(cs, pndl, fPointlist, part.p, part.cch, DosTextReader::ReadableFromBody(), part.fLineFeed, offLine);
    ProgressTick(cs.Con, '.');
  }
  return !reader.Error();
}

}  // namespace

void ScanNodelist(CompilerState& cs, NodelistDesc* pndl, FILE* pfile) {
  if (!CHECK_PRE(cs.Con, pndl != NULL)) return;
  const uint16_t fPointlist = pndl->wFlags & DESC_POINTLIST;
  char szPath[DESC_PATH_SIZE + 1] = {};
  std::memcpy(szPath, pndl->szPath, DESC_PATH_SIZE);

  std::printf("Scanning file: %s\n", szPath);
  // The file must stay as it was chosen until its scan ends: the offsets of
  // its lines go into the index.
  FileInfo before;
  if (!GetOpenFileInfo(pfile, &before) || !before.fRegular || before.cbSize != pndl->cbFile) {
    ScanFailure(cs.Con, szPath);
  }

  StartFile(cs.Parse, pndl);
  pndl->cHashSize = cs.HashTab.HashSize;

  const bool fRead = ReadLines(cs, pndl, fPointlist, pfile, before.cbSize);
  if (IsDebug(cs.Con)) std::fputs("\n", stdout);
  if (!fRead) {
    ShowMessage(cs.Con, "! Can't read: %s\n", szPath);
    FatalExit();
  }
  CheckUnchangedByName(cs.Con, szPath, before);
  FileInfo after;
  if (!GetOpenFileInfo(pfile, &after) || !IsUnchangedFile(before, after)) ScanFailure(cs.Con, szPath);
}

bool HasIndexedLine(CompilerState& cs, const NodelistDesc* pndl, FILE* pfile) {
  if (!CHECK_PRE(cs.Con, pndl != NULL)) return false;
  const uint16_t fPointlist = pndl->wFlags & DESC_POINTLIST;
  StartFile(cs.Parse, pndl);
  bool fFound = false;
  {
    DosTextReader reader(pfile);
    reader.SetByteLimit(pndl->cbFile);
    while (!fFound && reader.ReadLine()) {
      ++cs.Parse.lineNumber;
      ParsedPart part = PartToParse(reader);
      if (IsSkippedLine(part.p, part.cch, part.fLineFeed)) continue;
      LineFields f;
      SplitLineFields(part.p, part.cch, &part.fLineFeed, &f);
      uint16_t wType;
      fFound = ReadLineAddress(cs, pndl, fPointlist, f, part.fLineFeed, true, &wType);
    }
  }
  std::rewind(pfile);  // the scan reads the same stream from its start
  return fFound;
}
