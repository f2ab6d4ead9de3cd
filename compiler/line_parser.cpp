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
#include "util/char_tables.h"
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

// The split looks at the line a block at a time: masks of the commas and
// NULs in the block, then one step per field instead of one per byte.
constexpr size_t kBlock = 16;
constexpr size_t kWindow = 4 * kBlock;  // bytes the fast split looks at
// The blocks of a line of NODELIST_LINE_MAX characters, and the window, end
// within what the reader lets us read from the start of the line.
static_assert((NODELIST_LINE_MAX + kBlock - 1) / kBlock * kBlock <= DosTextReader::ReadableFromBody());
static_assert(kWindow <= DosTextReader::ReadableFromBody());

#if defined(__SSE2__)
// Bits i set where p[i] is ch, for the 16 bytes at p.
inline uint32_t MatchMask(const char* p, char ch) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(ch))));
}
#else
inline uint32_t MatchMask(const char* p, char ch) {
  uint32_t m = 0;
  for (size_t i = 0; i < kBlock; ++i) m |= (p[i] == ch ? 1u : 0u) << i;
  return m;
}
#endif

// Splits the cch bytes at p (readable up to the end of their last block) at
// its commas, up to the end of the name field. A NUL ends the line there, and
// then no line feed follows it: *pfLineFeed becomes false.
void SplitLineByBlocks(const char* p, size_t cch, bool* pfLineFeed, LineFields* pf) {
  int c = 0;
  size_t start = 0;
  for (size_t base = 0; base < cch; base += kBlock) {
    uint32_t m = MatchMask(p + base, ',') | MatchMask(p + base, '\0');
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

// The same for nearly every line: without a NUL, and with the name field
// ending within the first kWindow bytes. One mask of the window's commas, and
// five steps without a branch that depends on the text (a mispredicted
// branch per field would cost more than the whole split).
void SplitLine(const char* p, size_t cch, bool* pfLineFeed, LineFields* pf) {
  uint64_t commas = 0;
  uint64_t nuls = 0;
  for (size_t b = 0; b < kWindow; b += kBlock) {
    commas |= uint64_t{MatchMask(p + b, ',')} << b;
    nuls |= uint64_t{MatchMask(p + b, '\0')} << b;
  }
  if (cch < kWindow) {
    const uint64_t keep = (uint64_t{1} << cch) - 1;
    commas &= keep;
    nuls &= keep;
  }
  size_t start = 0;
  int cFields = 1;
  for (int k = 0; k < kMaxFields; ++k) {
    const bool fComma = commas != 0;
    const size_t end = fComma ? static_cast<size_t>(__builtin_ctzll(commas)) : cch;
    pf->apch[k] = p + start;
    pf->acch[k] = end - start;
    if (k < kMaxFields - 1) cFields += fComma ? 1 : 0;
    pf->fOpenEnd = !fComma;
    start = end + 1;
    commas &= commas - 1;
  }
  pf->cFields = cFields;
  if (nuls != 0 || (pf->fOpenEnd && cch > kWindow)) SplitLineByBlocks(p, cch, pfLineFeed, pf);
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

// The keyword of the line (field 0, not empty), underscores as blanks and
// upper-cased: its row of the keyword table, or null.
const NodeKey* LineKeyword(const LineFields& f, bool fLineFeed) {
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
    uint32_t value = 0;
    size_t i = 0;
    for (; i < f.acch[1] && static_cast<unsigned char>(p[i] - '0') < 10; ++i) {
      value = (value * 10 + static_cast<uint32_t>(p[i] - '0')) & 0xFFFF;
    }
    if (i == f.acch[1]) return static_cast<uint16_t>(value);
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
  SplitLine(p, cch, &fLineFeed, &f);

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

  // A line with fewer than five fields is filed under an empty name; the
  // line feed after a last-field name is not part of it.
  const char* pchName = p;
  size_t cchName = 0;
  if (f.cFields > kNameField) {
    pchName = f.apch[kNameField];
    cchName = f.acch[kNameField];
    if (!(f.fOpenEnd && fLineFeed) && cchName > 0 && pchName[cchName - 1] == '\n') --cchName;
  }

  if (!IsZoneIndexed(Index.header, cur.zone)) return false;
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
  // The split may read a block beyond the text.
  std::string text(std::string_view(psz).substr(0, NODELIST_LINE_MAX));
  const size_t cch = text.size();
  text.append(kWindow, '\0');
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
