// How the look-up program shows the entries it found: aligned columns, the
// raw nodelist lines, or one JSON object per line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "lookup/codepage.h"
#include "lookup/node_reach_view.h"
#include "lookup/run_output.h"
#include "zeduzuv/zeduzuv.h"

enum class OutputFormat { Columns, Raw, Json };

struct FoundEntry {
  uint16_t zone = 0, net = 0, node = 0, point = 0;
  std::string kind;      // Zone, Region, Host, Hub, Pvt, Hold, Down, node, point
  std::string line;      // as stored
  std::string system, location, sysop, phone, speed, flags;  // '_' as blanks
  std::string file;      // the nodelist it came from, spelt as on the disk
  std::string bossOf;    // the unlisted point it stands for, or empty
  ReachView reach;       // the decoded flags, region and hub (for JSON)
};

// An entry found and its fields as the library gives them (bossOf left empty).
FoundEntry MakeFoundEntry(const zdz_index* idx, const zdz_entry& e, const zdz_fields& f);

// "2:5020/52" for a node, "2:5020/52.1" for a point.
std::string AddressText(uint16_t zone, uint16_t net, uint16_t node, uint16_t point);

// Writes the entries to out. Columns are as wide as their widest text; in
// them a control character of a field is shown as \xHH (a terminal is sent
// no control sequence). Raw lines are written as they are stored.
void WriteEntries(const std::vector<FoundEntry>& entries, OutputFormat format, Codepage codepage,
                  RunOutput* pOut);

// One entry as the JSON object of --json (without a line end).
std::string JsonEntry(const FoundEntry& e, Codepage codepage);

// The text as a JSON string: the code page decoded to UTF-8, quotes,
// backslashes and control characters escaped.
std::string JsonString(const std::string& text, Codepage codepage);
