#include "apply/list_check.h"

#include <cstdio>
#include <string_view>

#include "apply/crc16.h"
#include "apply/file_content.h"
#include "apply/nodelist_header.h"
#include "apply/text_lines.h"

namespace {

constexpr uint64_t kMaxBytes = 64 * 1024 * 1024;

// The CRC the body would have with every bare LF turned into CR LF, or -1
// when the body has no bare LF.
int CrcWithCrLf(std::string_view data) {
  std::string_view text = TextBeforeCtrlZ(data);
  size_t lf = text.find('\n');
  if (lf == std::string_view::npos) return -1;
  std::string_view body = text.substr(lf + 1);
  uint16_t crc = 0;
  bool bare = false;
  size_t start = 0;
  for (size_t pos = body.find('\n'); pos != std::string_view::npos; pos = body.find('\n', pos + 1)) {
    if (pos > 0 && body[pos - 1] == '\r') continue;
    bare = true;
    crc = Crc16(body.substr(start, pos - start), crc);
    crc = Crc16("\r\n", crc);
    start = pos + 1;
  }
  if (!bare) return -1;
  return Crc16(body.substr(start), crc);
}

}  // namespace

int CheckLists(const std::vector<std::string>& paths, Report* report) {
  bool all_ok = true;
  for (const std::string& path : paths) {
    PageBuffer buffer;
    std::string error;
    if (!ReadFileContent(path, kMaxBytes, &buffer, &error)) {
      report->Error(error);
      all_ok = false;
      continue;
    }
    std::string_view content = buffer.View();
    NodelistHeader header = ParseNodelistHeader(FirstLine(content));
    uint16_t computed = NodelistBodyCrc(content);
    bool ok = header.crc >= 0 && header.crc == computed;
    std::string line = path + ": " + header.DateText() + ", day " +
                       (header.day_number > 0 ? DayNumberText(header.day_number) : std::string("unknown")) +
                       ", CRC " + (header.crc >= 0 ? CrcText(header.crc) : std::string("none")) + ", computed " +
                       CrcText(computed) + ": " + (ok ? "OK" : "MISMATCH");
    if (!ok && header.crc >= 0) {
      int with_crlf = CrcWithCrLf(content);
      if (with_crlf == header.crc) {
        line += " (the file has LF line ends; with CR LF line ends, as the list was made, the CRC would be " +
                CrcText(with_crlf) + " and match)";
      } else if (with_crlf >= 0) {
        line += " (the file has LF line ends; with CR LF line ends the CRC would be " + CrcText(with_crlf) + ")";
      }
    } else if (header.crc < 0) {
      line += " (the first line carries no CRC)";
    }
    if (!ok || !report->Quiet()) std::printf("%s\n", line.c_str());
    all_ok = all_ok && ok;
  }
  std::fflush(stdout);
  return all_ok ? 0 : 1;
}
