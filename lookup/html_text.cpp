/*
 * Escapes go byte by byte: each replaced character is ASCII, so the bytes of a multi-byte UTF-8
 * character pass through unchanged.
 */
#include "lookup/html_text.h"

std::string HtmlEscape(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (char ch : utf8) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += ch;
    }
  }
  return out;
}

void AppendHtmlText(const std::string& bytes, Codepage codepage, std::string* pOut) {
  *pOut += HtmlEscape(VisibleText(bytes, codepage));
}

std::string ScriptSafeJson(const std::string& json) {
  std::string out;
  out.reserve(json.size());
  for (char ch : json) {
    switch (ch) {
      case '<': out += "\\u003c"; break;
      case '>': out += "\\u003e"; break;
      case '&': out += "\\u0026"; break;
      default: out += ch;
    }
  }
  return out;
}
