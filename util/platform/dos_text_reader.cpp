#include "util/platform/dos_text_reader.h"

#include <cstring>

namespace {
constexpr char kCtrlZ = 0x1A;
}  // namespace

DosTextReader::DosTextReader(FILE* pfile, size_t cbBuffer)
    : pfile_(pfile), buffer_(cbBuffer < 16 ? 16 : cbBuffer), line_(KeepLimit() + 1, '\0') {}

bool DosTextReader::Refill() {
  if (eof_ || error_ || pfile_ == nullptr) return false;
  pos_ = 0;
  end_ = std::fread(buffer_.data(), 1, buffer_.size(), pfile_);
  if (end_ == 0) {
    if (std::ferror(pfile_)) error_ = true;
    else eof_ = true;
    return false;
  }
  return true;
}

void DosTextReader::Keep(const char* p, size_t n) {
  const size_t room = KeepLimit() - kept_;
  const size_t take = n < room ? n : room;
  std::memcpy(line_.data() + kept_, p, take);
  kept_ += take;
}

bool DosTextReader::ReadLine() {
  kept_ = 0;
  physical_ = 0;
  hasLineFeed_ = false;
  lineOffset_ = offset_;
  bool fLastWasCR = false;
  while (!hasLineFeed_) {
    if (pos_ == end_ && !Refill()) break;
    const char* start = buffer_.data() + pos_;
    const size_t avail = end_ - pos_;
    const char* lf = static_cast<const char*>(std::memchr(start, '\n', avail));
    const size_t scan = lf ? static_cast<size_t>(lf - start) : avail;
    const char* z = static_cast<const char*>(std::memchr(start, kCtrlZ, scan));
    const size_t n = z ? static_cast<size_t>(z - start) : scan;
    Keep(start, n);
    physical_ += n;
    if (n > 0) fLastWasCR = start[n - 1] == '\r';
    pos_ += n;
    offset_ += n;
    if (z != nullptr) {  // the data ends at a Ctrl-Z
      eof_ = true;
      pos_ = end_;
      break;
    }
    if (lf != nullptr) {
      // A carriage return right before the line feed goes with it.
      if (fLastWasCR) {
        --physical_;
        if (kept_ > physical_) kept_ = static_cast<size_t>(physical_);
      }
      Keep("\n", 1);
      ++physical_;
      ++pos_;
      ++offset_;
      hasLineFeed_ = true;
    }
  }
  line_[kept_] = '\0';
  return physical_ > 0 || hasLineFeed_;
}
