// The JSON line of any nodelist line: one JSON object of valid UTF-8 on one
// line, no raw control character, that a JSON parser reads whole.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "export_fuzz_entry.h"

namespace {

// A strict reader of JSON text (RFC 8259): aborts on anything else.
class JsonReader {
 public:
  explicit JsonReader(const std::string& text) : s_(text) {}
  void Document() {
    Value();
    if (i_ != s_.size()) std::abort();
  }

 private:
  char Peek() const { return i_ < s_.size() ? s_[i_] : '\0'; }
  void Expect(char ch) {
    if (Peek() != ch) std::abort();
    ++i_;
  }
  void Value() {
    if (++depth_ > 64) std::abort();
    switch (Peek()) {
      case '{': Object(); break;
      case '[': Array(); break;
      case '"': String(); break;
      case 't': Word("true"); break;
      case 'f': Word("false"); break;
      case 'n': Word("null"); break;
      default: Number(); break;
    }
    --depth_;
  }
  void Object() {
    Expect('{');
    if (Peek() == '}') {
      ++i_;
      return;
    }
    while (true) {
      String();
      Expect(':');
      Value();
      if (Peek() == '}') break;
      Expect(',');
    }
    ++i_;
  }
  void Array() {
    Expect('[');
    if (Peek() == ']') {
      ++i_;
      return;
    }
    while (true) {
      Value();
      if (Peek() == ']') break;
      Expect(',');
    }
    ++i_;
  }
  void String() {
    Expect('"');
    while (true) {
      if (i_ >= s_.size()) std::abort();
      const auto b = static_cast<unsigned char>(s_[i_]);
      if (b < 0x20) std::abort();
      if (b == '"') break;
      if (b == '\\') {
        ++i_;
        const char esc = Peek();
        if (esc == 'u') {
          for (int k = 1; k <= 4; ++k) {
            const char h = i_ + k < s_.size() ? s_[i_ + k] : '\0';
            if (!((h >= '0' && h <= '9') || (h >= 'a' && h <= 'f') || (h >= 'A' && h <= 'F'))) std::abort();
          }
          i_ += 5;
          continue;
        }
        if (std::string("\"\\/bfnrt").find(esc) == std::string::npos || esc == '\0') std::abort();
        ++i_;
        continue;
      }
      Utf8Char();
    }
    ++i_;
  }
  void Utf8Char() {
    const auto b = static_cast<unsigned char>(s_[i_]);
    const size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (n == 0 || i_ + n > s_.size()) std::abort();
    for (size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(s_[i_ + k]) & 0xC0) != 0x80) std::abort();
    }
    i_ += n;
  }
  void Word(const char* word) {
    const std::string w = word;
    if (s_.compare(i_, w.size(), w) != 0) std::abort();
    i_ += w.size();
  }
  void Number() {
    const size_t start = i_;
    if (Peek() == '-') ++i_;
    if (Peek() < '0' || Peek() > '9') std::abort();
    while (Peek() >= '0' && Peek() <= '9') ++i_;
    if (i_ == start) std::abort();
  }

  const std::string& s_;
  size_t i_ = 0;
  int depth_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const FuzzEntry f = FuzzEntryOf(data, size);
  FoundEntry e = FoundEntryOf(f);
  if (size > 0 && (data[0] & 16) != 0) e.bossOf = f.line;
  const std::string json = JsonEntry(e, (size > 0 && (data[0] & 8) != 0) ? Codepage::Cp866 : Codepage::Cp437);
  if (json.find('\n') != std::string::npos || json.find('\r') != std::string::npos) std::abort();
  if (json.empty() || json[0] != '{') std::abort();
  JsonReader(json).Document();
  return 0;
}
