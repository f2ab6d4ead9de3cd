#include "apply_fixtures.h"

#include <archive.h>
#include <archive_entry.h>

#include <cstdio>
#include <stdexcept>

#include "apply/crc16.h"
#include "apply/nodelist_header.h"
#include "apply/text_lines.h"

namespace {

// The lines of the text before its first Ctrl-Z, without their line ends.
std::vector<std::string_view> SplitLines(std::string_view data) {
  const std::string_view text = TextBeforeCtrlZ(data);
  std::vector<std::string_view> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t lf = text.find('\n', pos);
    const size_t end = lf == std::string_view::npos ? text.size() : lf;
    std::string_view line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    pos = end + 1;
  }
  return lines;
}

}  // namespace

std::string MakeList(int year, int month, int day, int day_number, const std::vector<std::string>& lines,
                     int crc_offset) {
  static constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                            "July",    "August",   "September", "October", "November", "December"};
  std::string body;
  for (const std::string& line : lines) body += line + "\r\n";
  NodelistHeader date;
  date.has_date = true;
  date.year = year;
  date.month = month;
  date.day = day;
  std::string weekday = date.DateText().substr(0, date.DateText().find(','));
  char header[160];
  std::snprintf(header, sizeof header, ";A Test Network Nodelist for %s, %s %d, %d -- Day number %03d : %05d",
                weekday.c_str(), kMonths[month - 1], day, year, day_number,
                static_cast<int>((Crc16(body) + crc_offset) & 0xFFFF));
  return std::string(header) + "\r\n" + body + "\x1a";
}

std::string MakeDiff(const std::string& old_list, const std::string& new_list) {
  std::vector<std::string_view> a = SplitLines(old_list), b = SplitLines(new_list);
  // The header always differs; common lines are looked for after it.
  size_t head = 1;
  while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
  size_t tail = 0;
  while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
  std::string diff = std::string(a[0]) + "\r\n";
  diff += "D1\r\nA1\r\n" + std::string(b[0]) + "\r\n";
  if (head > 1) diff += "C" + std::to_string(head - 1) + "\r\n";
  if (a.size() - tail > head) diff += "D" + std::to_string(a.size() - tail - head) + "\r\n";
  if (b.size() - tail > head) {
    diff += "A" + std::to_string(b.size() - tail - head) + "\r\n";
    for (size_t i = head; i < b.size() - tail; ++i) diff += std::string(b[i]) + "\r\n";
  }
  if (tail > 0) diff += "C" + std::to_string(tail) + "\r\n";
  return diff;
}

std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& files) {
  return MakeArchive(files, ArchiveKind::kZip);
}

std::string MakeArchive(const std::vector<std::pair<std::string, std::string>>& files, ArchiveKind kind) {
  std::vector<char> buffer(1 << 22);
  size_t used = 0;
  struct archive* zip = archive_write_new();
  switch (kind) {
    case ArchiveKind::kZip:
      archive_write_set_format_zip(zip);
      break;
    case ArchiveKind::kStoredZip:
      archive_write_set_format_zip(zip);
      archive_write_set_format_option(zip, "zip", "compression", "store");
      break;
    case ArchiveKind::kTar:
      archive_write_set_format_pax_restricted(zip);
      break;
    case ArchiveKind::kCpio:
      archive_write_set_format_cpio_newc(zip);
      break;
  }
  if (archive_write_open_memory(zip, buffer.data(), buffer.size(), &used) != ARCHIVE_OK) {
    throw std::runtime_error("can't open the zip writer");
  }
  for (const auto& [name, content] : files) {
    struct archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, name.c_str());
    archive_entry_set_size(entry, static_cast<la_int64_t>(content.size()));
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    archive_write_header(zip, entry);
    archive_write_data(zip, content.data(), content.size());
    archive_entry_free(entry);
  }
  archive_write_close(zip);
  archive_write_free(zip);
  return std::string(buffer.data(), used);
}

std::vector<std::string> NetworkLines(int issue, int count) {
  std::vector<std::string> lines = {";A", ";A Test Network, issue " + std::to_string(issue), ";A",
                                    "Zone,1,Test_Zone,Somewhere,Zone_Coordinator,1-555-0100,9600,CM"};
  for (int i = 1; i <= count; ++i) {
    // Every fifth node changes its speed from one issue to the next.
    int speed = i % 5 == 0 ? 2400 * (1 + issue % 4) : 9600;
    char line[128];
    std::snprintf(line, sizeof line, ",%d,Node_%d,Town,Sysop_%d,1-555-%d,%d,XA", i, i, i, 1000 + i, speed);
    lines.push_back(line);
  }
  lines.push_back(";E End of list, issue " + std::to_string(issue));
  return lines;
}

RunResult RunApply(const TempDir& dir, const std::vector<std::string>& args) {
  RunOptions options;
  options.program = ZEDUZUV_APPLY_BINARY;
  options.args = args;
  return RunProgramIn(dir, options);
}
