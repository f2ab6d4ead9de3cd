/*
 * Copies what the library returns for an entry into a FoundEntry that owns its strings, and turns
 * lists of those into text. WriteEntries picks the format and stops at the first failed write; its
 * JSON branch goes through JsonEntry, which calls JsonReach for decoded flags. Strings taken from
 * the entry pass through JsonString in JSON and through Shown in columns, while raw lines go out
 * untouched. The code page matters for JSON alone.
 */
#include "lookup/entry_output.h"

#include <algorithm>
#include <array>

#include "util/net_addr.h"

namespace {

// A field for the columns: control characters as \xHH.
std::string Shown(const std::string& text) {
  std::string out;
  for (const char ch : text) {
    // Unsigned, as bytes from 0x80 up would be negative in a signed char and be taken for control
    // characters.
    const auto b = static_cast<uint8_t>(ch);
    if (b >= 0x20 && b != 0x7F) {
      out += ch;
      continue;
    }
    char sz[8];
    std::snprintf(sz, sizeof sz, "\\x%02X", b);
    out += sz;
  }
  return out;
}

const char* JsonBool(bool f) { return f ? "true" : "false"; }

// The two key names go in unescaped, so they must be plain literals; the pairs themselves are
// escaped. An empty list gives [].
std::string JsonPairs(const std::vector<std::pair<std::string, std::string>>& pairs, const char* first,
                      const char* second, Codepage codepage) {
  std::string out = "[";
  for (const auto& [a, b] : pairs) {
    // A size of 1 is just the opening bracket, so the first pair gets no comma.
    if (out.size() > 1) out += ',';
    out += "{\"";
    out += first;
    out += "\":" + JsonString(a, codepage) + ",\"";
    out += second;
    out += "\":" + JsonString(b, codepage) + "}";
  }
  return out + "]";
}

// The decoded fields that follow "speed": the flags as a list, and what they say.
std::string JsonReach(const ReachView& r, Codepage codepage) {
  // Opens with a comma because JsonEntry appends this to an object already begun.
  std::string out = ",\"flags\":" + JsonPairs(r.flags, "name", "value", codepage) +
                    ",\"user_flags\":" + JsonPairs(r.userFlags, "name", "value", codepage);
  out += ",\"region\":" + (r.region != 0 ? std::to_string(r.region) : std::string("null"));
  out += ",\"hub\":" + (r.hub.empty() ? std::string("null") : JsonString(r.hub, codepage));
  out += ",\"online\":{\"cm\":";
  out += JsonBool(r.cm);
  out += ",\"icm\":";
  out += JsonBool(r.icm);
  out += ",\"windows\":[";
  for (size_t i = 0; i < r.windows.size(); ++i) {
    if (i > 0) out += ',';
    out += JsonString(r.windows[i], codepage);
  }
  // Hour 0 is kept as a number and a negative value becomes null; the last brace closes "online".
  out += "],\"mail_hour\":" + (r.mailHour >= 0 ? std::to_string(r.mailHour) : std::string("null")) + "}";
  out += ",\"mail_only\":";
  out += JsonBool(r.mailOnly);
  out += ",\"listed_only\":";
  out += JsonBool(r.listedOnly);
  out += ",\"file_requests\":" + (r.fileRequests.empty() ? std::string("null") : JsonString(r.fileRequests, codepage));
  out += ",\"email\":" + JsonPairs(r.email, "protocol", "address", codepage);
  out += ",\"internet\":[";
  for (size_t i = 0; i < r.internet.size(); ++i) {
    const ReachEndpoint& ep = r.internet[i];
    if (i > 0) out += ',';
    out += "{\"protocol\":";
    out += JsonString(ep.protocol, codepage);
    out += ",\"host\":";
    out += JsonString(ep.host, codepage);
    out += ",\"port\":";
    out += std::to_string(ep.port);
    out += '}';
  }
  return out + "]";
}

}  // namespace

std::string JsonEntry(const FoundEntry& e, Codepage codepage) {
  std::string out = "{\"zone\":" + std::to_string(e.zone) + ",\"net\":" + std::to_string(e.net) +
                    ",\"node\":" + std::to_string(e.node) + ",\"point\":" + std::to_string(e.point) +
                    ",\"address\":" + JsonString(AddressText(e.zone, e.net, e.node, e.point), codepage) +
                    ",\"kind\":" + JsonString(e.kind, codepage);
  // The order here is the order of the keys in the output.
  const std::pair<const char*, const std::string*> fields[] = {
      {"system", &e.system}, {"location", &e.location}, {"sysop", &e.sysop},
      {"phone", &e.phone},   {"speed", &e.speed},       {"flags", &e.flags},
      {"file", &e.file},     {"line", &e.line}};
  for (const auto& [name, value] : fields) {
    // Compares addresses, not text, so another field with the same content as the flags is still
    // written as a plain string.
    if (e.reach.decoded && value == &e.flags) {
      out += JsonReach(e.reach, codepage);
      continue;
    }
    out += ",\"";
    out += name;
    out += "\":" + JsonString(*value, codepage);
  }
  if (!e.bossOf.empty()) out += ",\"boss_of\":" + JsonString(e.bossOf, codepage);
  out += "}";
  return out;
}

// The reach member keeps its defaults here; JsonEntry writes the flags as one string unless
// reach.decoded is set.
FoundEntry MakeFoundEntry(const zdz_index* idx, const zdz_entry& e, const zdz_fields& f) {
  FoundEntry out;
  out.zone = e.zone;
  out.net = e.net;
  out.node = e.node;
  out.point = e.point;
  out.kind = zdz_type_name(e.type);
  out.line = f.line;
  out.system = f.system;
  out.location = f.location;
  out.sysop = f.sysop;
  out.phone = f.phone;
  out.speed = f.speed;
  out.flags = f.flags;
  // A null path must not reach std::string, so it becomes an empty name.
  const char* pszFile = zdz_file_path(idx, e.file);
  out.file = pszFile != nullptr ? pszFile : "";
  return out;
}

std::string AddressText(uint16_t zone, uint16_t net, uint16_t node, uint16_t point) {
  return NetAddrText(NetAddr{zone, net, node, point});
}

// Decoding comes before escaping: the bytes of a multi-byte UTF-8 character are all 0x80 or above,
// so none can be mistaken for a quote, a backslash or a control character.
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
                  RunOutput* pOut) {
  if (format == OutputFormat::Raw) {
    for (const FoundEntry& e : entries) {
      if (!pOut->Write(e.line) || !pOut->Write("\n")) return;
    }
    return;
  }
  if (format == OutputFormat::Json) {
    for (const FoundEntry& e : entries) {
      if (!pOut->Write(JsonEntry(e, codepage) + "\n")) return;
    }
    return;
  }
  // Address, kind, system, location, sysop, phone, speed, flags.
  constexpr size_t kColumns = 8;
  // Rows are kept until all entries are measured, as the last one may still widen a column.
  std::vector<std::array<std::string, kColumns>> rows;
  size_t widths[kColumns] = {};
  for (const FoundEntry& e : entries) {
    std::array<std::string, kColumns> row = {AddressText(e.zone, e.net, e.node, e.point),
                                             e.kind, Shown(e.system), Shown(e.location), Shown(e.sysop),
                                             Shown(e.phone), Shown(e.speed), Shown(e.flags)};
    // Added to the last column, which is never padded, so it shifts no other text.
    if (!e.bossOf.empty()) row[kColumns - 1] += "  [boss of " + Shown(e.bossOf) + "]";
    for (size_t c = 0; c < kColumns; ++c) widths[c] = std::max(widths[c], row[c].size());
    rows.push_back(std::move(row));
  }
  for (const auto& row : rows) {
    std::string text;
    for (size_t c = 0; c < kColumns; ++c) {
      text += row[c];
      // Pads to the column width plus two blanks: with a width of 11, the 9 bytes of "2:5020/52"
      // get 4. The width is at least the size of each cell, so the unsigned subtraction cannot
      // wrap.
      if (c + 1 < kColumns) text.append(widths[c] - row[c].size() + 2, ' ');
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    text += '\n';
    if (!pOut->Write(text)) return;
  }
}
