#include "compiler/second_half.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "compiler/line_analysis.h"
#include "compiler/line_parser.h"
#include "compiler/name_hash.h"
#include "util/platform/processor_count.h"
#include "util/platform/random_access_file.h"
#include "util/progress.h"

namespace {

constexpr size_t kReadBytes = 64 * 1024;
// The longest line the thread takes apart; a longer one is left to the
// ordinary reading, which keeps its first characters.
constexpr size_t kLineBytes = NODELIST_LINE_MAX;
constexpr size_t kReadable = 256;  // bytes that may be read from a line's start
static_assert(kSplitReadable <= kReadable);
constexpr char kCtrlZ = 0x1A;

// How a line taken apart is kept until it is filed: as a filed entry of the
// table, its kind in the zone field and its number in the node field.
constexpr uint16_t kSkippedLine = 0xFFFF;   // empty, a comment, or starting with a blank
constexpr uint16_t kUnmarkedLine = 0xFFFE;  // no keyword: a node, or a point after a Boss line

}  // namespace

struct SecondHalf::Work {
  RandomAccessFile file;
  uint64_t cbFile = 0;
  uint64_t offStart = 0;  // the first line of the second half
  uint64_t offStop = 0;   // the first line the thread did not take apart
  FiledEntry* block = nullptr;
  uint32_t cMax = 0;      // entries the block can hold
  uint32_t first = 0;     // where the thread's lines are kept: past the entries the first half files
  uint32_t cLines = 0;    // lines taken apart
  std::atomic<bool> fStop{false};
  std::thread thread;

  void Run();
  bool TakeApart(const char* p, size_t cch, uint64_t offLine);
  // Stops the thread at its next line and waits for it.
  void Stop() {
    fStop.store(true, std::memory_order_relaxed);
    if (thread.joinable()) thread.join();
  }
  // The first half files more entries than foreseen: the thread's lines make
  // way, and the second half is read the ordinary way.
  static void GiveWay(void* pWork) {
    Work& w = *static_cast<Work*>(pWork);
    w.Stop();
    w.cLines = 0;
    w.offStop = w.offStart;
  }
};

// Keeps what the line at p (cch < kLineBytes characters, then its line feed)
// says by itself; false when it needs more than that.
bool SecondHalf::Work::TakeApart(const char* p, size_t cch, uint64_t offLine) {
  if (offLine > NODELIST_OFFSET_MAX || first + cLines >= cMax) return false;
  FiledEntry& kept = block[first + cLines];
  if (IsSkippedLine(p, cch, true)) {
    kept = FiledEntry{NodeEntry{NetAddr{kSkippedLine, 0, 0, 0}, 0, 0, static_cast<uint32_t>(offLine)}, 0};
    ++cLines;
    return true;
  }
  LineFields f;
  bool fLineFeed = true;
  SplitLineFields(p, cch, &fLineFeed, &f);
  if (!fLineFeed) return false;  // a NUL ends the line's text
  uint16_t kind = kUnmarkedLine;
  if (!HasNoKeyword(f, fLineFeed)) {
    const NodeKey* pKey = LineKeyword(f, fLineFeed);
    if (pKey == nullptr || pKey->wType == NODE_BOSS) return false;
    kind = pKey->wType;
  }
  const uint16_t number = LineNumber(f, fLineFeed);
  const std::string_view name = LineSysopName(f, p);
  const size_t cbNameReadable = kReadable - static_cast<size_t>(name.data() - p);
  const NameFiling filing = FilingOfNameField(name.data(), name.size(), cbNameReadable);
  kept = FiledEntry{NodeEntry{NetAddr{kind, 0, number, 0}, filing.chName, 0, static_cast<uint32_t>(offLine)},
                    filing.bucket};
  ++cLines;
  return true;
}

// Reads the second half a buffer at a time, as the ordinary reading does
// (CR LF reads as LF, and the data ends at a Ctrl-Z), until it is done or
// told to stop.
void SecondHalf::Work::Run() {
  // Room for a whole read after the kept start of a line, and for what may
  // be read beyond a line's text.
  std::vector<char> buffer(kReadBytes + kLineBytes + 1 + kReadable);
  uint64_t offBuffer = offStart;  // file offset of buffer[0]
  size_t pos = 0;
  size_t end = 0;
  bool fDataEnds = false;  // nothing past the buffer's data
  while (!fStop.load(std::memory_order_relaxed)) {
    const char* start = buffer.data() + pos;
    const char* lf = static_cast<const char*>(std::memchr(start, '\n', end - pos));
    if (lf == nullptr) {
      if (fDataEnds || end - pos > kLineBytes) return;
      std::memmove(buffer.data(), start, end - pos);
      offBuffer += pos;
      end -= pos;
      pos = 0;
      const uint64_t offRead = offBuffer + end;
      const size_t want = static_cast<size_t>(std::min<uint64_t>(kReadBytes, cbFile - offRead));
      const long long n = want == 0 ? 0 : file.ReadAt(offRead, buffer.data() + end, want);
      if (n <= 0) return;
      const char* z = static_cast<const char*>(std::memchr(buffer.data() + end, kCtrlZ, static_cast<size_t>(n)));
      fDataEnds = z != nullptr || offRead + static_cast<uint64_t>(n) == cbFile;
      end = z != nullptr ? static_cast<size_t>(z - buffer.data()) : end + static_cast<size_t>(n);
      continue;
    }
    const size_t n = static_cast<size_t>(lf - start);
    const size_t cch = n > 0 && start[n - 1] == '\r' ? n - 1 : n;
    if (cch >= kLineBytes || !TakeApart(start, cch, offBuffer + pos)) return;
    pos += n + 1;
    offStop = offBuffer + pos;
  }
}

SecondHalf::SecondHalf() = default;

SecondHalf::~SecondHalf() { Abandon(); }

uint64_t SecondHalf::Start(FILE* pfile, uint64_t cbFile) {
  Abandon();
  work_ = std::make_unique<Work>();
  Work& w = *work_;
  w.cbFile = cbFile;
  if (cbFile < kMinFileBytes || Ticks.YieldInterval != 0 || UsableProcessorCount() < 2) return cbFile;
  if (!w.file.OpenSameAs(pfile)) return cbFile;
  // The second half starts after the first line feed past the middle.
  char probe[4096];
  const uint64_t offMiddle = cbFile / 2;
  const long long n = w.file.ReadAt(offMiddle, probe, sizeof probe);
  const char* lf = n > 0 ? static_cast<const char*>(std::memchr(probe, '\n', static_cast<size_t>(n))) : nullptr;
  if (lf == nullptr) return cbFile;
  const uint64_t offStart = offMiddle + static_cast<uint64_t>(lf - probe) + 1;
  w.block = EntryBlock(&w.cMax);
  if (offStart >= cbFile || w.block == nullptr) return cbFile;
  // The first half's lines, foreseen from those of the probe with half as
  // many again to spare: its entries stay below them, or the thread gives way.
  const uint64_t cProbeLines = static_cast<uint64_t>(std::count(probe, probe + n, '\n'));
  const uint64_t cForeseen = offStart * cProbeLines / static_cast<uint64_t>(n) * 3 / 2 + 4096;
  if (cForeseen >= w.cMax) return cbFile;
  w.offStart = w.offStop = offStart;
  w.first = static_cast<uint32_t>(cForeseen);
  SetEntryFence(w.first, Work::GiveWay, &w);
  try {
    w.thread = std::thread([&w] { w.Run(); });
  } catch (const std::system_error&) {
    SetEntryFence(0, nullptr, nullptr);
    w.offStart = 0;
    return cbFile;
  }
  return w.offStart;
}

uint64_t SecondHalf::FileLines(NodelistDesc* pndl, uint16_t fPointlist) {
  if (work_ == nullptr) return 0;
  Work& w = *work_;
  if (w.offStart == 0) return w.cbFile;
  // What the thread has not taken apart by now is read the ordinary way.
  w.Stop();
  SetEntryFence(0, nullptr, nullptr);
  for (uint32_t i = 0; i < w.cLines; ++i) {
    // Filing never reaches past the line it files: the first half filed at
    // most w.first entries, and each line files one more at most.
    const FiledEntry kept = w.block[w.first + i];
    ++Parse.lineNumber;
    const uint16_t kind = kept.entry.addr.zone;
    if (kind == kSkippedLine) continue;
    const uint16_t wType = kind == kUnmarkedLine ? TypeOfUnmarkedLine() : kind;
    if (!AdvanceAddress(wType, kept.entry.addr.node, fPointlist)) continue;
    if (!FileHashedEntry(pndl, kept.bucket, Parse.current, kept.entry.chName, wType, kept.entry.offLine)) {
      // A full bucket or no room: the ordinary reading files the line again
      // and says why. Moving to the line's address twice leaves it the same.
      --Parse.lineNumber;
      return kept.entry.offLine;
    }
  }
  return w.offStop;
}

void SecondHalf::Abandon() {
  if (work_ == nullptr) return;
  work_->Stop();
  if (work_->offStart != 0) SetEntryFence(0, nullptr, nullptr);
  work_->offStart = 0;
}
