/*
 * Slices the caller's buffer without copying, so the returned views are valid only as long as that
 * buffer.
 */
#include "apply/text_lines.h"

#include "util/dos_text_reader.h"

std::string_view TextBeforeCtrlZ(std::string_view data) {
  size_t end = data.find(CTRL_Z);
  return end == std::string_view::npos ? data : data.substr(0, end);
}

namespace {

std::string_view WithoutCr(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

std::string_view FirstLine(std::string_view data) {
  // Cutting at Ctrl-Z first makes "AB", Ctrl-Z, "CD\n" give "AB"; empty data gives an empty line.
  std::string_view text = TextBeforeCtrlZ(data);
  size_t end = text.find('\n');
  return WithoutCr(end == std::string_view::npos ? text : text.substr(0, end));
}
