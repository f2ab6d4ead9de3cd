// Reading a file as a DOS text stream: CR LF becomes LF, a Ctrl-Z ends the
// data, and positions count the raw bytes of the file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class DosTextReader {
 public:
  // Reads from pfile (not owned) from its current position.
  explicit DosTextReader(FILE* pfile, size_t cbBuffer = 64 * 1024);

  // Reads the next physical line. Returns false when nothing could be read
  // (end of data or a read error). The line keeps at most KeepLimit()
  // characters of its translated text, its line feed included.
  bool ReadLine();

  // The kept text of the last line (NUL-terminated) and its size.
  const char* Text() const { return line_.data(); }
  size_t KeptLength() const { return kept_; }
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

 private:
  bool Refill();
  void Keep(const char* p, size_t n);

  FILE* pfile_;
  std::vector<char> buffer_;
  size_t pos_ = 0;
  size_t end_ = 0;
  uint64_t offset_ = 0;
  std::vector<char> line_;
  size_t kept_ = 0;
  uint64_t physical_ = 0;
  bool hasLineFeed_ = false;
  uint64_t lineOffset_ = 0;
  bool eof_ = false;
  bool error_ = false;
};
