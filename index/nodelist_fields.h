// The fields of a nodelist line as a reader shows them, and the names of
// the entry kinds.
#pragma once

#include <cstdint>
#include <string>

struct NodelistFields {
  std::string keyword, number, system, location, sysop, phone, speed, flags;
};

// Splits the line at its commas: keyword, number, system name, location,
// sysop, phone, speed, then the flags (the rest of the line, commas kept).
// Underscores read as blanks; the sysop is the name the index files the
// line under (SysopNameOfLine). Missing fields are empty.
NodelistFields SplitNodelistLine(const std::string& line);

// "Zone", "Region", "Host", "Hub", "Pvt", "Hold", "Down", "node", "point";
// "?" for a value that is no kind.
const char* EntryKindName(uint8_t bType);
