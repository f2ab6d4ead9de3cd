#include "apply/text_lines.h"

#include <cstring>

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

std::vector<std::string_view> SplitLines(std::string_view data) {
  std::string_view text = TextBeforeCtrlZ(data);
  std::vector<std::string_view> lines;
  // Nodelist lines average some 80 characters; reserving for that saves the
  // vector's regrowth on a large list.
  lines.reserve(text.size() / 64 + 1);
  size_t pos = 0;
  while (pos < text.size()) {
    const void* lf = std::memchr(text.data() + pos, '\n', text.size() - pos);
    size_t end = lf == nullptr ? text.size() : static_cast<size_t>(static_cast<const char*>(lf) - text.data());
    lines.push_back(WithoutCr(text.substr(pos, end - pos)));
    pos = end + 1;
  }
  return lines;
}

std::string_view FirstLine(std::string_view data) {
  std::string_view text = TextBeforeCtrlZ(data);
  size_t end = text.find('\n');
  return WithoutCr(end == std::string_view::npos ? text : text.substr(0, end));
}
