#include "util/dos_text_reader.h"

#include <cstring>

DosTextReader::DosTextReader(FILE* pfile, size_t cbBuffer)
    : pfile_(pfile),
      buffer_((cbBuffer < 16 ? 16 : cbBuffer) + ReadableFromBody(), '\0'),
      cbRead_(buffer_.size() - ReadableFromBody()),
      spill_(KeepLimit() + 1 + ReadableFromBody(), '\0') {}

bool DosTextReader::Refill() {
  if (eof_ || error_ || pfile_ == nullptr) return false;
  if (ctrlZ_) {
    eof_ = true;
    return false;
  }
  pos_ = 0;
  const uint64_t cbLeft = cbLimit_ - offset_;  // offset_ never passes the limit
  const size_t cbWant = cbLeft < cbRead_ ? static_cast<size_t>(cbLeft) : cbRead_;
  end_ = cbWant == 0 ? 0 : std::fread(buffer_.data(), 1, cbWant, pfile_);
  if (end_ == 0) {
    if (std::ferror(pfile_)) error_ = true;
    else eof_ = true;
    return false;
  }
  // Nothing after a Ctrl-Z is data.
  if (const void* z = std::memchr(buffer_.data(), CTRL_Z, end_)) {
    end_ = static_cast<size_t>(static_cast<const char*>(z) - buffer_.data());
    ctrlZ_ = true;
    if (end_ == 0) {
      eof_ = true;
      return false;
    }
  }
  return true;
}

bool DosTextReader::ReadLineAcross() {
  lineOffset_ = offset_;
  physical_ = 0;
  hasLineFeed_ = false;
  body_ = nullptr;
  cchBody_ = 0;
  cbSpill_ = 0;
  bool fSpilled = false;
  bool fLastWasCR = false;
  for (;;) {
    if (pos_ == end_ && !Refill()) break;
    const char* start = buffer_.data() + pos_;
    const size_t avail = end_ - pos_;
    const char* lf = static_cast<const char*>(std::memchr(start, '\n', avail));
    const size_t n = lf ? static_cast<size_t>(lf - start) : avail;
    if (lf != nullptr && !fSpilled) {
      // The whole line lies in the buffer: no copy.
      size_t cch = n;
      if (cch > 0 && start[cch - 1] == '\r') --cch;  // CR LF reads as LF
      body_ = start;
      cchBody_ = cch < KeepLimit() ? cch : KeepLimit();
      physical_ = cch + 1;
      hasLineFeed_ = true;
      pos_ += n + 1;
      offset_ += n + 1;
      return true;
    }
    // The line goes on in the next read: keep what fits.
    const size_t room = KeepLimit() + 1 - cbSpill_;
    const size_t take = n < room ? n : room;
    std::memcpy(spill_.data() + cbSpill_, start, take);
    cbSpill_ += take;
    if (n > 0) fLastWasCR = start[n - 1] == '\r';
    physical_ += n;
    pos_ += n;
    offset_ += n;
    fSpilled = true;
    if (lf != nullptr) {
      if (fLastWasCR) {
        if (cbSpill_ == physical_) --cbSpill_;
        --physical_;
      }
      ++physical_;
      ++pos_;
      ++offset_;
      hasLineFeed_ = true;
      break;
    }
  }
  body_ = spill_.data();
  cchBody_ = cbSpill_ < KeepLimit() ? cbSpill_ : KeepLimit();
  return physical_ > 0 || hasLineFeed_;
}

