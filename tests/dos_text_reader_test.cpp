// Reading files as DOS text: CR LF becomes LF, a lone CR stays, Ctrl-Z ends
// the data, and line offsets count the raw bytes. Every case runs with read
// buffers of many sizes, so that line ends that straddle two reads are met.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "e2e_harness.h"
#include "util/dos_text_reader.h"

namespace {

struct Line {
  std::string text;  // the kept text
  uint64_t physical;
  bool lineFeed;
  uint64_t offset;

  bool operator==(const Line& o) const {
    return text == o.text && physical == o.physical && lineFeed == o.lineFeed && offset == o.offset;
  }
};

std::ostream& operator<<(std::ostream& os, const Line& l) {
  return os << "{" << testing::PrintToString(l.text) << ", physical " << l.physical
            << (l.lineFeed ? ", LF" : ", no LF") << ", at " << l.offset << "}";
}

struct ReadAll {
  std::vector<Line> lines;
  uint64_t endOffset = 0;
  bool eof = false;
  bool error = false;
};

FILE* TempFileWith(const std::string& content) {
  FILE* f = std::tmpfile();
  if (f == nullptr) return nullptr;
  std::fwrite(content.data(), 1, content.size(), f);
  std::rewind(f);
  return f;
}

// What a caller that keeps lines keeps of the last one: its body, and its
// line feed when the whole line fits in the keep limit.
std::string KeptText(const DosTextReader& reader) {
  std::string text(reader.Body());
  const uint64_t cchKept = std::min<uint64_t>(reader.PhysicalLength(), DosTextReader::KeepLimit());
  if (reader.EndsWithLineFeed() && text.size() < cchKept) text += '\n';
  return text;
}

ReadAll ReadLines(const std::string& content, size_t cbBuffer) {
  ReadAll all;
  FILE* f = TempFileWith(content);
  if (f == nullptr) {
    ADD_FAILURE() << "tmpfile failed";
    return all;
  }
  DosTextReader reader(f, cbBuffer);
  while (reader.ReadLine()) {
    all.lines.push_back({KeptText(reader), reader.PhysicalLength(),
                         reader.EndsWithLineFeed(), reader.LineOffset()});
    if (all.lines.size() > content.size() + 1) break;  // never loop for ever
  }
  EXPECT_FALSE(reader.ReadLine()) << "the end stays the end";
  all.endOffset = reader.Tell();
  all.eof = reader.Eof();
  all.error = reader.Error();
  std::fclose(f);
  return all;
}

std::vector<size_t> BufferSizes() {
  std::vector<size_t> sizes;
  for (size_t n = 16; n <= 40; ++n) sizes.push_back(n);
  sizes.push_back(1000);
  sizes.push_back(64 * 1024);
  return sizes;
}

struct Case {
  const char* name;
  std::string content;
  std::vector<Line> lines;
  uint64_t endOffset;  // raw bytes consumed: up to a Ctrl-Z, or the whole file
};

std::vector<Case> Cases() {
  std::vector<Case> cases = {
      {"empty file", "", {}, 0},
      {"CR LF, LF and a last line without line end",
       "a\r\nb\nc",
       {{"a\n", 2, true, 0}, {"b\n", 2, true, 3}, {"c", 1, false, 5}},
       6},
      {"offsets count the carriage returns",
       "0123456789\r\nabc\r\n",
       {{"0123456789\n", 11, true, 0}, {"abc\n", 4, true, 12}},
       17},
      {"lone CR kept", "a\rb\n", {{"a\rb\n", 4, true, 0}}, 4},
      {"only the CR before the LF goes", "\r\r\n", {{"\r\n", 2, true, 0}}, 3},
      {"CR at the end of the file", "ab\r", {{"ab\r", 3, false, 0}}, 3},
      {"empty lines", "\n\r\n\n", {{"\n", 1, true, 0}, {"\n", 1, true, 1}, {"\n", 1, true, 3}}, 4},
      {"Ctrl-Z ends the data", std::string("a\nb\x1A") + "c\nd\n", {{"a\n", 2, true, 0}, {"b", 1, false, 2}}, 3},
      {"Ctrl-Z first", std::string("\x1A") + "x\n", {}, 0},
      {"CR before Ctrl-Z", std::string("x\r\x1A\n"), {{"x\r", 2, false, 0}}, 2},
      {"NUL bytes are text", std::string("a\0b\r\n", 5), {{std::string("a\0b\n", 4), 4, true, 0}}, 5},
  };
  // Lines of every length around the buffer sizes, so that CR, LF and the
  // pair between them fall on every position of a read.
  Case many{"lines of 0 to 45 characters", "", {}, 0};
  uint64_t offset = 0;
  for (size_t len = 0; len <= 45; ++len) {
    const std::string text(len, static_cast<char>('a' + len % 26));
    many.content += text + "\r\n";
    many.lines.push_back({text + "\n", len + 1, true, offset});
    offset += len + 2;
  }
  many.endOffset = offset;
  cases.push_back(many);
  return cases;
}

TEST(DosTextReader, TranslatesLineEndsAndCountsRawOffsets) {
  for (const Case& c : Cases()) {
    for (size_t cb : BufferSizes()) {
      SCOPED_TRACE(std::string(c.name) + ", buffer " + std::to_string(cb));
      const ReadAll all = ReadLines(c.content, cb);
      EXPECT_EQ(all.lines, c.lines);
      EXPECT_EQ(all.endOffset, c.endOffset);
      EXPECT_TRUE(all.eof);
      EXPECT_FALSE(all.error);
    }
  }
}

// Over-long lines keep their first KeepLimit() characters; the physical
// length still counts the whole line, and the next line starts where it should.
TEST(DosTextReader, KeepsAtMostTheLimitButMeasuresTheWholeLine) {
  const size_t limit = DosTextReader::KeepLimit();
  ASSERT_EQ(limit, 1024u);
  const std::string x1023(1023, 'x');
  const std::string x1024(1024, 'x');
  const std::string x2000(2000, 'x');
  const Case cases[] = {
      {"fits with its line feed", x1023 + "\r\nz\n",
       {{x1023 + "\n", 1024, true, 0}, {"z\n", 2, true, 1025}}, 1027},
      {"line feed does not fit", x1024 + "\r\nz\n",
       {{x1024, 1025, true, 0}, {"z\n", 2, true, 1026}}, 1028},
      {"a lone CR fills the last place", x1023 + "\r\r\nz",
       {{x1023 + "\r", 1025, true, 0}, {"z", 1, false, 1026}}, 1027},
      {"far too long", x2000 + "\r\nz\r\n", {{x1024, 2001, true, 0}, {"z\n", 2, true, 2002}}, 2005},
      {"far too long at the end", x2000, {{x1024, 2000, false, 0}}, 2000},
  };
  for (const Case& c : cases) {
    for (size_t cb : {size_t{16}, size_t{17}, size_t{1000}, size_t{1025}, size_t{64 * 1024}}) {
      SCOPED_TRACE(std::string(c.name) + ", buffer " + std::to_string(cb));
      const ReadAll all = ReadLines(c.content, cb);
      EXPECT_EQ(all.lines, c.lines);
      EXPECT_EQ(all.endOffset, c.endOffset);
    }
  }
}

// Reading from a stream that fails is an error, not an end of file.
TEST(DosTextReader, ReadErrorIsReported) {
  ONLY_ON_POSIX("Windows opens no directory as a stream, so there is no failing stream to read");
  TempDir dir;
  FILE* f = std::fopen(dir.Path().c_str(), "r");  // a directory: every read fails
  ASSERT_NE(f, nullptr);
  DosTextReader reader(f);
  EXPECT_FALSE(reader.ReadLine());
  EXPECT_TRUE(reader.Error());
  EXPECT_FALSE(reader.Eof());
  std::fclose(f);
}

// Nothing at or beyond the byte limit is read, even inside a line that has
// no end (a file that grows while it is read).
TEST(DosTextReader, StopsAtTheByteLimitInsideALine) {
  struct LimitCase {
    uint64_t limit;
    std::vector<uint64_t> offsets;  // where the lines read start
    uint64_t end;                   // Tell() at the end
  };
  const std::string content = "ab\r\n" + std::string(5000, 'x') + "\ncd\n";
  const LimitCase cases[] = {
      {0, {}, 0}, {2, {0}, 2}, {4, {0}, 4}, {5, {0, 4}, 5}, {4000, {0, 4}, 4000}, {5005, {0, 4}, 5005},
      {5006, {0, 4, 5005}, 5006}, {1 << 20, {0, 4, 5005}, 5008},
  };
  for (const LimitCase& c : cases) {
    FILE* f = TempFileWith(content);
    ASSERT_NE(f, nullptr);
    DosTextReader reader(f, 64);
    reader.SetByteLimit(c.limit);
    std::vector<uint64_t> offsets;
    while (reader.ReadLine() && offsets.size() < 10) offsets.push_back(reader.LineOffset());
    EXPECT_EQ(offsets, c.offsets) << c.limit;
    EXPECT_EQ(reader.Tell(), c.end) << c.limit;
    EXPECT_FALSE(reader.Error()) << c.limit;
    std::fclose(f);
  }
}

}  // namespace
