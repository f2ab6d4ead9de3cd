// The entries of an index as a whole page shows them: each line with what
// the library decodes from it (region, hub, the ways to reach the node, when
// it takes mail), copied out so that a whole list can be held at once; and
// the title of a nodelist, from its first line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "zeduzuv/zeduzuv.h"

struct ListedEntry {
  uint16_t zone = 0, net = 0, node = 0, point = 0;
  uint8_t type = 0;         // ZDZ_TYPE_*
  unsigned file = 0;        // the nodelist file of the index
  std::string line;         // as stored
  unsigned region = 0;      // 0: none
  std::string hub;          // "2:5020/100", or empty
  std::vector<std::string> ways;     // "binkp fido.example.org 24554", best first, as --connect prints them
  std::vector<std::string> windows;  // "10:00-12:30", UTC
  int mailHour = -1;
  bool cm = false, icm = false, mailOnly = false, listedOnly = false;
  std::vector<std::string> email;    // "IEM sysop@example.org"
};

// Every entry that the address queries match ("*" when there is none), in
// address order, each once. False when the index cannot be read; zdz_error
// then says why.
bool CollectListedEntries(zdz_index* idx, const std::vector<std::string>& queries, std::vector<ListedEntry>* pOut);

// The title that a nodelist's first line gives: ";A FidoNet Nodelist for
// Friday, December 27, 1996 -- Day number 362 : 21696" is "FidoNet Nodelist
// for Friday, December 27, 1996 -- Day number 362" (the CRC left off).
// Empty when the line is no comment.
std::string ListTitleOfLine(std::string line);
// The title of the nodelist file at path; empty when it cannot be read or
// has none.
std::string ListTitleOfFile(const std::string& path);

// True when the address pattern (zdz_parse_address) takes the address.
bool PatternTakes(const zdz_address& pattern, uint16_t zone, uint16_t net, uint16_t node, uint16_t point);
