#include "compiler/line_parser.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The first fields of a line: only the keyword, the number and the sysop
// name are ever read, so the line is split up to the end of the name field
// and the rest is left as it is.
struct LineFields {
  const char* apch[kMaxFields];
  size_t acch[kMaxFields];
  int cFields;
  bool fOpenEnd;  // the last field runs to the end of the line
};

// The split looks at the line a block at a time: a mask of the commas and
// NULs in the block, then one step per field instead of one per byte.
constexpr size_t kBlock = 16;
// The blocks of a line of NODELIST_LINE_MAX characters end within what the
// reader lets us read from the start of the line.
static_assert((NODELIST_LINE_MAX + kBlock - 1) / kBlock * kBlock <= DosTextReader::ReadableFromBody());

#if defined(__SSE2__)
// Bit i set when p[i] is a comma or a NUL (two compares for 16 bytes).
inline uint32_t StopMask(const char* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i stops = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(',')), _mm_cmpeq_epi8(v, _mm_setzero_si128()));
  return static_cast<uint32_t>(_mm_movemask_epi8(stops));
}
#else
inline uint32_t StopMask(const char* p) {
  uint32_t m = 0;
  for (size_t i = 0; i < kBlock; ++i) m |= (p[i] == ',' || p[i] == '\0' ? 1u : 0u) << i;
  return m;
}
#endif

// Splits the cch bytes at p (readable up to the end of their last block) at
// its commas, up to the end of the name field. A NUL ends the line there, and
// then no line feed follows it: *pfLineFeed becomes false.
void SplitLine(const char* p, size_t cch, bool* pfLineFeed, LineFields* pf) {
  int c = 0;
  size_t start = 0;
  for (size_t base = 0; base < cch; base += kBlock) {
    uint32_t m = StopMask(p + base);
    if (cch - base < kBlock) m &= (1u << (cch - base)) - 1;
    while (m != 0) {
      const size_t i = base + static_cast<size_t>(__builtin_ctz(m));
      m &= m - 1;
      pf->apch[c] = p + start;
      pf->acch[c] = i - start;
      ++c;
      if (p[i] == '\0') {
        *pfLineFeed = false;
        pf->cFields = c;
        pf->fOpenEnd = true;
        return;
      }
      if (c == kMaxFields) {
        pf->cFields = c;
        pf->fOpenEnd = false;
        return;
      }
      start = i + 1;
    }
  }
  pf->apch[c] = p + start;
  pf->acch[c] = cch - start;
  pf->cFields = c + 1;
  pf->fOpenEnd = true;
}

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

// Reads one line (the first cch <= NODELIST_LINE_MAX characters, then a line
// feed when fLineFeed) into the current address and files it: split, then
// the keyword, the number and the name.
bool ParseLine(NodelistDesc* pndl, uint16_t fPointlist, const char* p, size_t cch, bool fLineFeed,
               uint32_t offLine) {
  LineFields f;
  SplitLine(p, cch, &fLineFeed, &f);
  char szField[NODELIST_LINE_MAX + 2];

  uint16_t wType;
  if (f.acch[0] == 0 && !(f.cFields == 1 && fLineFeed)) {
    wType = Parse.fBoss ? NODE_POINT : NODE_NORMAL;
  } else {
    FieldText(f, 0, fLineFeed, szField);
    UpcaseString(szField);
    const NodeKey* pKey = FindNodeKey(szField);
    if (pKey == nullptr) {
      ShowMessage("! Unknown node type in line %lu\n", static_cast<unsigned long>(Parse.lineNumber));
      return false;
    }
    wType = pKey->wType;
  }

  const char* pszNumber = FieldText(f, 1, fLineFeed, szField);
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
  const char* pchName = "";
  size_t cchName = 0;
  if (f.cFields > kNameField) {
    pchName = f.apch[kNameField];
    cchName = f.acch[kNameField];
    if (!(f.fOpenEnd && fLineFeed) && cchName > 0 && pchName[cchName - 1] == '\n') --cchName;
  }

  if (!IsZoneIndexed(Index.header, cur.zone)) return false;
  return AddNodeField(pndl, pchName, cchName, wType, offLine);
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
  // The split may read a block beyond the text.
  std::string text(std::string_view(psz).substr(0, NODELIST_LINE_MAX));
  const size_t cch = text.size();
  text.append(kBlock, '\0');
  return ParseLine(pndl, fPointlist, text.data(), cch, false, offLine);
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
    ParseLine(pndl, fPointlist, p, cch, fLineFeed, static_cast<uint32_t>(reader.LineOffset()));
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
