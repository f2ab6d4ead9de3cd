// The web page's text of any nodelist line: the line as HTML text and the
// entry's JSON inside the page's script element. The text holds no markup
// character but the five entities, no control character and only whole UTF-8
// characters; the JSON holds no <, > or & that could end the script element
// or open a comment in it, and stays on one line.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "export_fuzz_entry.h"
#include "lookup/html_text.h"

namespace {

void CheckUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) std::abort();
    for (size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) std::abort();
    }
    i += n;
  }
}

void CheckHtmlText(std::string_view text) {
  CheckUtf8(text);
  static constexpr std::string_view kEntities[] = {"&amp;", "&lt;", "&gt;", "&quot;", "&#39;"};
  for (size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x20 || b == 0x7F || b == '<' || b == '>' || b == '"' || b == '\'') std::abort();
    if (b == '&') {
      bool entity = false;
      for (std::string_view e : kEntities) entity = entity || text.substr(i, e.size()) == e;
      if (!entity) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const FuzzEntry f = FuzzEntryOf(data, size);
  const Codepage codepage = (size > 0 && (data[0] & 8) != 0) ? Codepage::Cp866 : Codepage::Cp437;

  std::string text;
  AppendHtmlText(f.line, codepage, &text);
  CheckHtmlText(text);

  const std::string json = ScriptSafeJson(JsonEntry(FoundEntryOf(f), codepage));
  CheckUtf8(json);
  for (const char ch : json) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x20 || ch == '<' || ch == '>' || ch == '&') std::abort();
  }
  return 0;
}
