#include "lookup/entry_output.h"

#include <algorithm>
#include <array>

namespace {

std::string JsonEntry(const FoundEntry& e, Codepage codepage) {
  std::string out = "{\"zone\":" + std::to_string(e.zone) + ",\"net\":" + std::to_string(e.net) +
                    ",\"node\":" + std::to_string(e.node) + ",\"point\":" + std::to_string(e.point) +
                    ",\"address\":" + JsonString(AddressText(e.zone, e.net, e.node, e.point), codepage) +
                    ",\"kind\":" + JsonString(e.kind, codepage);
  const std::pair<const char*, const std::string*> fields[] = {
      {"system", &e.system}, {"location", &e.location}, {"sysop", &e.sysop}, {"phone", &e.phone},
      {"speed", &e.speed},   {"flags", &e.flags},       {"file", &e.file},   {"line", &e.line}};
  for (const auto& [name, value] : fields) {
    out += ",\"";
    out += name;
    out += "\":" + JsonString(*value, codepage);
  }
  if (!e.bossOf.empty()) out += ",\"boss_of\":" + JsonString(e.bossOf, codepage);
  out += "}";
  return out;
}

}  // namespace

std::string AddressText(uint16_t zone, uint16_t net, uint16_t node, uint16_t point) {
  char sz[32];
  if (point != 0) {
    std::snprintf(sz, sizeof sz, "%u:%u/%u.%u", unsigned{zone}, unsigned{net}, unsigned{node}, unsigned{point});
  } else {
    std::snprintf(sz, sizeof sz, "%u:%u/%u", unsigned{zone}, unsigned{net}, unsigned{node});
  }
  return sz;
}

std::string JsonString(const std::string& text, Codepage codepage) {
  const std::string utf8 = ToUtf8(text, codepage);
  std::string out = "\"";
  for (char ch : utf8) {
    const auto b = static_cast<uint8_t>(ch);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (b < 0x20 || b == 0x7F) {
      char sz[8];
      std::snprintf(sz, sizeof sz, "\\u%04x", b);
      out += sz;
    } else {
      out += ch;
    }
  }
  out += '"';
  return out;
}

void WriteEntries(const std::vector<FoundEntry>& entries, OutputFormat format, Codepage codepage,
                  FILE* pfile) {
  if (format == OutputFormat::Raw) {
    for (const FoundEntry& e : entries) {
      std::fwrite(e.line.data(), 1, e.line.size(), pfile);
      std::fputc('\n', pfile);
    }
    return;
  }
  if (format == OutputFormat::Json) {
    for (const FoundEntry& e : entries) std::fprintf(pfile, "%s\n", JsonEntry(e, codepage).c_str());
    return;
  }
  // Address, kind, system, location, sysop, phone, speed, flags.
  constexpr size_t kColumns = 8;
  std::vector<std::array<std::string, kColumns>> rows;
  size_t widths[kColumns] = {};
  for (const FoundEntry& e : entries) {
    std::array<std::string, kColumns> row = {AddressText(e.zone, e.net, e.node, e.point),
                                             e.kind, e.system, e.location, e.sysop, e.phone,
                                             e.speed, e.flags};
    if (!e.bossOf.empty()) row[kColumns - 1] += "  [boss of " + e.bossOf + "]";
    for (size_t c = 0; c < kColumns; ++c) widths[c] = std::max(widths[c], row[c].size());
    rows.push_back(std::move(row));
  }
  for (const auto& row : rows) {
    std::string text;
    for (size_t c = 0; c < kColumns; ++c) {
      text += row[c];
      if (c + 1 < kColumns) text.append(widths[c] - row[c].size() + 2, ' ');
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), pfile);
  }
}
