#include "compiler/line_parser.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "compiler/name_hash.h"
#include "compiler/node_keys.h"
#include "index/zone_rule.h"
#include "index/index_settings.h"
#include "index/line_fields.h"
#include "util/run_mode.h"
#include "util/assertion.h"
#include "util/char_tables.h"
#include "util/platform/dos_text_reader.h"
#include "util/platform/file_info.h"
#include "util/platform/shared_open.h"
#include "util/progress.h"
#include "util/text_number.h"

ParseState Parse;

namespace {

constexpr const char* kUnit = UNIT_COMPILER;
// Every line the reader hands out can be split where it lies.
static_assert(NODELIST_LINE_MAX == kParsedLineChars);
static_assert(kSplitReadable <= DosTextReader::ReadableFromBody());

// Field i as text: underscores as blanks, the line feed when it ends the
// field, NUL-terminated in szOut (NODELIST_LINE_MAX + 2 bytes). Only for the
// short keyword and number fields.
const char* FieldText(const LineFields& f, int i, bool fLineFeed, char* szOut) {
  size_t n = 0;
  if (i < f.cFields) {
    for (size_t k = 0; k < f.acch[i]; ++k) szOut[n++] = f.apch[i][k] == '_' ? ' ' : f.apch[i][k];
    if (i == f.cFields - 1 && f.fOpenEnd && fLineFeed) szOut[n++] = '\n';
  }
  szOut[n] = '\0';
  return szOut;
}

// The keyword of the line (field 0, not empty), underscores as blanks and
// upper-cased: its row of the keyword table, or null.
const NodeKey* LineKeyword(const LineFields& f, bool fLineFeed) {
  // Every keyword is short: a short field (about one line in four has one)
  // is upper-cased as it is read, without the general copy.
  constexpr size_t kShortField = 8;
  if (f.cFields > 0 && f.acch[0] < kShortField) {
    char szShort[kShortField + 1];
    size_t n = 0;
    for (; n < f.acch[0]; ++n) {
      const char ch = f.apch[0][n];
      if (ch == '\0') break;  // the text ends there, as for the copy below
      szShort[n] = UpperChar(ch == '_' ? ' ' : ch);
    }
    if (n == f.acch[0] && f.cFields == 1 && f.fOpenEnd && fLineFeed) szShort[n++] = '\n';
    return FindNodeKeyN(szShort, n);
  }
  char szKey[NODELIST_LINE_MAX + 2];
  const size_t cch = std::strlen(FieldText(f, 0, fLineFeed, szKey));
  for (size_t i = 0; i < cch; ++i) szKey[i] = UpperChar(szKey[i]);
  return FindNodeKeyN(szKey, cch);
}

// The number field as AtoiLow16 reads it, underscores as blanks; a field of
// plain digits (nearly every line) is read in place.
uint16_t LineNumber(const LineFields& f, bool fLineFeed) {
  if (f.cFields > 1 && f.acch[1] != 0) {
    const char* p = f.apch[1];
    uint32_t value = 0;  // kept to 16 bits at the end, which equals keeping it so at every step
    size_t i = 0;
    for (; i < f.acch[1] && static_cast<unsigned char>(p[i] - '0') < 10; ++i) {
      value = value * 10 + static_cast<uint32_t>(p[i] - '0');
    }
    if (i == f.acch[1]) return static_cast<uint16_t>(value & 0xFFFF);
  }
  char szNumber[NODELIST_LINE_MAX + 2];
  return AtoiLow16(FieldText(f, 1, fLineFeed, szNumber));
}

// Reads one line (the first cch <= NODELIST_LINE_MAX characters, then a line
// feed when fLineFeed; cbReadable bytes from p may be read) into the current
// address and files it: split, then the keyword, the number and the name.
bool ParseLine(NodelistDesc* pndl, uint16_t fPointlist, const char* p, size_t cch, size_t cbReadable,
               bool fLineFeed, uint32_t offLine) {
  LineFields f;
  SplitLineFields(p, cch, &fLineFeed, &f);

  uint16_t wType;
  if (f.acch[0] == 0 && !(f.cFields == 1 && fLineFeed)) {
    wType = Parse.fBoss ? NODE_POINT : NODE_NORMAL;
  } else {
    const NodeKey* pKey = LineKeyword(f, fLineFeed);
    if (pKey == nullptr) {
      ShowMessage("! Unknown node type in line %lu\n", static_cast<unsigned long>(Parse.lineNumber));
      return false;
    }
    wType = pKey->wType;
  }

  const uint16_t n = LineNumber(f, fLineFeed);
  NetAddr& cur = Parse.current;
  bool fIndexed = fPointlist == 0;
  switch (wType) {
    case NODE_ZONE:
      cur.zone = n;
      cur.net = n;
      cur.node = 0;
      cur.point = 0;
      Parse.fBoss = 0;
      break;
    case NODE_REGION:
    case NODE_HOST:
      cur.net = n;
      cur.node = 0;
      cur.point = 0;
      Parse.fBoss = 0;
      break;
    case NODE_POINT:
      cur.point = n;
      fIndexed = true;
      break;
    case NODE_BOSS: {
      char szAddr[NODELIST_LINE_MAX + 2];
      cur.zone = pndl->wDefZone;
      if (ParseNetAddr(&cur, FieldText(f, 1, fLineFeed, szAddr)) == nullptr) {
        ShowMessage("! Invalid boss address in line %lu\n", static_cast<unsigned long>(Parse.lineNumber));
      } else {
        cur.point = 0;
        Parse.fBoss = 1;
      }
      return false;
    }
    default:  // an ordinary node, a hub, and nodes on hold, down or private
      cur.node = n;
      cur.point = 0;
      break;
  }
  if (!fIndexed) return false;

  if (!IsZoneIndexed(Index.header, cur.zone)) return false;
  // A line with fewer than five fields is filed under an empty name.
  const char* pchName = p;
  size_t cchName = 0;
  if (f.cFields > kNameField) {
    const std::string_view name = SysopNameField(f);
    pchName = name.data();
    cchName = name.size();
  }
  const size_t cbNameReadable = cbReadable - static_cast<size_t>(pchName - p);
  return AddNodeField(pndl, pchName, cchName, cbNameReadable, wType, offLine);
}

[[noreturn]] void ScanFailure(const char* pszPath) {
  ShowMessage("! Can't read: %s (the file changed while it was read)\n", pszPath);
  FatalExit();
}

}  // namespace

bool ParseNodelistLine(NodelistDesc* pndl, uint16_t fPointlist, char* psz, uint32_t offLine) {
  const bool fDesc = CHECK_PRE(pndl != NULL);
  const bool fText = CHECK_PRE(psz != NULL);
  if (!fDesc || !fText) return false;
  // The split may read beyond the text.
  std::string text(std::string_view(psz).substr(0, NODELIST_LINE_MAX));
  const size_t cch = text.size();
  text.resize(kSplitReadable, '\0');
  return ParseLine(pndl, fPointlist, text.data(), cch, text.size(), false, offLine);
}

// The read stage: the reader hands out every line in place (one memchr for
// its line feed, no copy); skipped lines cost one look at their first byte.
void ScanNodelist(NodelistDesc* pndl) {
  if (!CHECK_PRE(pndl != NULL)) return;
  const uint16_t fPointlist = pndl->wFlags & DESC_POINTLIST;
  char szPath[DESC_PATH_SIZE + 1] = {};
  std::memcpy(szPath, pndl->szPath, DESC_PATH_SIZE);

  FILE* pfile = OpenShared(szPath, "rt", SH_DENYWR);
  if (pfile == nullptr) {
    ShowMessage("! Can't open: %s\n", szPath);
    FatalExit();
  }
  std::printf("Scanning file: %s\n", szPath);
  // The file must stay as it was chosen until its scan ends: the offsets of
  // its lines go into the index.
  FileInfo before;
  if (!GetOpenFileInfo(pfile, &before) || !before.fRegular || before.cbSize != pndl->cbFile) {
    ScanFailure(szPath);
  }

  Parse = ParseState{};
  Parse.current.zone = pndl->wDefZone;
  pndl->cHashSize = HashTab.HashSize;

  DosTextReader reader(pfile);
  reader.SetByteLimit(before.cbSize);  // below 2 GiB, even inside an endless line
  while (reader.ReadLine()) {
    // Offsets in the index are 32-bit; the file may have grown since it was chosen.
    if (reader.LineOffset() > 0x7FFFFFFFu) {
      ShowMessage("! Can't read: %s (file is 2 GiB or larger)\n", szPath);
      FatalExit();
    }
    ++Parse.lineNumber;
    // Only the first characters of an over-long line are parsed; the rest of
    // it up to its line feed has been read and is dropped.
    const std::string_view body = reader.Body();
    const size_t cch = body.size() < NODELIST_LINE_MAX ? body.size() : NODELIST_LINE_MAX;
    const bool fLineFeed = cch < NODELIST_LINE_MAX && reader.EndsWithLineFeed();
    const char* p = body.data();
    // Empty lines, comments and lines that start with a blank are skipped.
    if (cch == 0 ? fLineFeed : (p[0] == ' ' || p[0] == ';')) continue;
    ParseLine(pndl, fPointlist, p, cch, DosTextReader::ReadableFromBody(), fLineFeed,
              static_cast<uint32_t>(reader.LineOffset()));
    ProgressTick('.');
  }
  if (IsDebug()) std::fputs("\n", stdout);
  if (reader.Error()) {
    ShowMessage("! Can't read: %s\n", szPath);
    FatalExit();
  }
  FileInfo after;
  if (!GetFileInfo(szPath, &after) || !IsUnchangedFile(before, after) ||
      !GetOpenFileInfo(pfile, &after) || !IsUnchangedFile(before, after)) {
    ScanFailure(szPath);
  }
  std::fclose(pfile);
}
