#include "compiler/line_parser.h"

#include <cstdio>
#include <cstring>

#include "compiler/name_hash.h"
#include "compiler/node_keys.h"
#include "index/zone_rule.h"
#include "index/index_settings.h"
#include "util/run_mode.h"
#include "util/assertion.h"
#include "util/path_ops.h"
#include "util/platform/dos_text_reader.h"
#include "util/platform/file_info.h"
#include "util/platform/shared_open.h"
#include "util/progress.h"
#include "util/text_number.h"

ParseState Parse;

namespace {

constexpr const char* kUnit = UNIT_COMPILER;
constexpr int kNameField = 4;  // the sysop name is the fifth field
constexpr int kMaxFields = 5;

// The comma or NUL that ends the field at p. The keyword and the number are
// short, so they are looked at byte by byte.
char* ShortFieldEnd(char* p) {
  while (*p != ',' && *p != '\0') ++p;
  return p;
}
char* FieldEnd(char* p) {
  char* comma = std::strchr(p, ',');
  return comma != nullptr ? comma : p + std::strlen(p);
}

void BlankUnderscores(char* p, size_t cch) {
  for (size_t i = 0; i < cch; ++i) p[i] = p[i] == '_' ? ' ' : p[i];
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

  // Commas end the fields; underscores read as blanks. Only the keyword, the
  // number and the sysop name are ever read, so the line is split up to the
  // end of the name field and the rest is left as it is.
  char* aField[kMaxFields] = {};
  size_t acchField[kMaxFields] = {};
  int cFields = 0;
  for (char* p = psz; cFields < kMaxFields;) {
    char* end = cFields < 2 ? ShortFieldEnd(p) : FieldEnd(p);
    aField[cFields] = p;
    acchField[cFields] = static_cast<size_t>(end - p);
    ++cFields;
    if (*end != ',') break;
    *end = '\0';
    p = end + 1;
  }
  for (int i : {0, 1, kNameField}) {
    if (i < cFields) BlankUnderscores(aField[i], acchField[i]);
  }

  uint16_t wType;
  if (aField[0][0] == '\0') {
    wType = Parse.fBoss ? NODE_POINT : NODE_NORMAL;
  } else {
    UpcaseString(aField[0]);
    const NodeKey* pKey = FindNodeKey(aField[0]);
    if (pKey == nullptr) {
      ShowMessage("! Unknown node type in line %lu\n", static_cast<unsigned long>(Parse.lineNumber));
      return false;
    }
    wType = pKey->wType;
  }

  const char* pszNumber = cFields > 1 ? aField[1] : "";
  const uint16_t n = AtoiLow16(pszNumber);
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
    case NODE_BOSS:
      cur.zone = pndl->wDefZone;
      if (ParseNetAddr(&cur, pszNumber) == nullptr) {
        ShowMessage("! Invalid boss address in line %lu\n", static_cast<unsigned long>(Parse.lineNumber));
      } else {
        cur.point = 0;
        Parse.fBoss = 1;
      }
      return false;
    default:  // an ordinary node, a hub, and nodes on hold, down or private
      cur.node = n;
      cur.point = 0;
      break;
  }
  if (!fIndexed) return false;

  // A line with fewer than five fields is filed under an empty name; the
  // line feed after a last-field name is not part of it.
  char* pszName = cFields > kNameField ? aField[kNameField] : aField[cFields - 1] + acchField[cFields - 1];
  const size_t cchName = cFields > kNameField ? acchField[kNameField] : 0;
  if (cchName > 0 && pszName[cchName - 1] == '\n') pszName[cchName - 1] = '\0';

  if (!IsZoneIndexed(Index.header, cur.zone)) return false;
  return AddNode(pndl, pszName, wType, offLine);
}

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
  char szLine[NODELIST_LINE_MAX + 1];
  while (reader.ReadLine()) {
    // Offsets in the index are 32-bit; the file may have grown since it was chosen.
    if (reader.LineOffset() > 0x7FFFFFFFu) {
      ShowMessage("! Can't read: %s (file is 2 GiB or larger)\n", szPath);
      FatalExit();
    }
    ++Parse.lineNumber;
    // Only the first characters of an over-long line are parsed; the rest of
    // it up to its line feed has been read and is dropped.
    // A fixed-size copy is cheaper than one of the line's own length.
    static_assert(DosTextReader::ReadableFromBody() >= NODELIST_LINE_MAX);
    const std::string_view body = reader.Body();
    std::memcpy(szLine, body.data(), NODELIST_LINE_MAX);
    size_t cch = body.size() < NODELIST_LINE_MAX ? body.size() : NODELIST_LINE_MAX;
    if (cch < NODELIST_LINE_MAX && reader.EndsWithLineFeed()) szLine[cch++] = '\n';
    szLine[cch] = '\0';
    if (szLine[0] == '\n' || szLine[0] == ' ' || szLine[0] == ';') continue;
    ParseNodelistLine(pndl, fPointlist, szLine, static_cast<uint32_t>(reader.LineOffset()));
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
