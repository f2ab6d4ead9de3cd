/*
 * Cuts a nodelist line into strings for display, keeping the commas of the flags, and names the
 * entry kinds.
 */
#include "index/nodelist_fields.h"

#include "index/sysop_name.h"

NodelistFields SplitNodelistLine(const std::string& line) {
  NodelistFields f;
  std::string* fields[] = {&f.keyword, &f.number, &f.system, &f.location,
                           &f.sysop,   &f.phone,  &f.speed};
  constexpr size_t kSplit = sizeof fields / sizeof fields[0];
  size_t start = 0;
  size_t i = 0;
  for (; i < kSplit && start <= line.size(); ++i) {
    const size_t comma = line.find(',', start);
    const size_t end = comma == std::string::npos ? line.size() : comma;
    *fields[i] = line.substr(start, end - start);
    // Without a comma, start passes size(), which ends the loop and leaves the flags empty. After
    // a trailing comma it equals size(), still a valid empty field.
    start = comma == std::string::npos ? line.size() + 1 : comma + 1;
  }
  if (start <= line.size()) f.flags = line.substr(start);
  for (std::string* field : fields) {
    for (char& ch : *field) {
      if (ch == '_') ch = ' ';
    }
  }
  for (char& ch : f.flags) {
    if (ch == '_') ch = ' ';
  }
  // Comes last because it replaces the sysop text split above.
  f.sysop = SysopNameOfLine(line);
  return f;
}

// Kinds are compared as whole values, so 0x03 gives "?".
const char* EntryKindName(uint8_t bType) {
  switch (bType) {
    case 0x00: return "node";
    case 0x01: return "Zone";
    case 0x02: return "Region";
    case 0x04: return "Host";
    case 0x08: return "Hub";
    case 0x10: return "Hold";
    case 0x20: return "Down";
    case 0x40: return "Pvt";
    case 0x80: return "point";
    default: return "?";
  }
}
