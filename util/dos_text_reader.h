// Reading a file as a DOS text stream: CR LF becomes LF, a Ctrl-Z ends the
// data, and positions count the raw bytes of the file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

// The Ctrl-Z that ends a DOS text file: nothing after it is read.
constexpr char CTRL_Z = 0x1A;

class DosTextReader {
 public:
  // Reads from pfile (not owned) from its current position.
  explicit DosTextReader(FILE* pfile, size_t cbBuffer = 64 * 1024);

  // Reads no byte at or beyond cbLimit: the data ends there, even inside a line.
  void SetByteLimit(uint64_t cbLimit) { cbLimit_ = cbLimit; }

  // Reads the next physical line. Returns false when nothing could be read
  // (end of data or a read error). Inline for the common case, a line that
  // lies whole in the buffer: one memchr for its line feed, no copy.
  bool ReadLine() {
    if (pos_ < end_) {
      const char* start = buffer_.data() + pos_;
      if (const void* lf = std::memchr(start, '\n', end_ - pos_)) {
        const size_t n = static_cast<size_t>(static_cast<const char*>(lf) - start);
        const size_t cch = n > 0 && start[n - 1] == '\r' ? n - 1 : n;  // CR LF reads as LF
        lineOffset_ = offset_;
        body_ = start;
        cchBody_ = cch < KeepLimit() ? cch : KeepLimit();
        physical_ = cch + 1;
        hasLineFeed_ = true;
        pos_ += n + 1;
        offset_ += n + 1;
        return true;
      }
    }
    return ReadLineAcross();
  }

  // The last line's translated text without its line feed, at most
  // KeepLimit() characters (the rest of a longer line has been read and dropped).
  std::string_view Body() const { return std::string_view(body_, cchBody_); }
  // Characters of the last line after translation, its line feed included.
  uint64_t PhysicalLength() const { return physical_; }
  bool EndsWithLineFeed() const { return hasLineFeed_; }
  // Raw byte offset of the last line's first character.
  uint64_t LineOffset() const { return lineOffset_; }
  // Raw byte offset of the next unread character.
  uint64_t Tell() const { return offset_; }
  // True after the end of the data (end of file or Ctrl-Z) has been reached.
  bool Eof() const { return eof_; }
  bool Error() const { return error_; }

  static constexpr size_t KeepLimit() { return 1024; }
  // At least this many bytes can be read from Body().data() (what lies
  // beyond the body is not part of the line), so that a caller may copy a
  // fixed-size block.
  static constexpr size_t ReadableFromBody() { return 256; }

 private:
  bool Refill();
  // ReadLine for a line that goes on beyond the data in the buffer.
  bool ReadLineAcross();

  FILE* pfile_;
  std::vector<char> buffer_;   // the read size and ReadableFromBody() bytes more
  size_t cbRead_;
  size_t pos_ = 0;
  size_t end_ = 0;              // end of the data in the buffer (a Ctrl-Z cuts it)
  uint64_t offset_ = 0;
  uint64_t cbLimit_ = UINT64_MAX;
  bool ctrlZ_ = false;          // the data ends at the end of the buffer
  std::vector<char> spill_;     // a line that spans two reads of the buffer
  size_t cbSpill_ = 0;
  const char* body_ = nullptr;
  size_t cchBody_ = 0;
  uint64_t physical_ = 0;
  bool hasLineFeed_ = false;
  uint64_t lineOffset_ = 0;
  bool eof_ = false;
  bool error_ = false;
};
