// Small nodelists, nodediffs and archives for the tests of zeduzuv-apply,
// and a way to run the built program.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "e2e_harness.h"

// A nodelist as the network distributes it: the header line for the date
// and day number with the CRC of the rest, the given lines, CR LF line ends
// and a final Ctrl-Z. A nonzero crc_offset spoils the stated CRC.
std::string MakeList(int year, int month, int day, int day_number, const std::vector<std::string>& lines,
                     int crc_offset = 0);

// A nodediff that turns old_list into new_list: the common lines at the
// start and the end are copied, the rest of the old list is deleted and the
// rest of the new list added. CR LF line ends, no Ctrl-Z.
std::string MakeDiff(const std::string& old_list, const std::string& new_list);

// A zip archive (deflated) holding the named files.
std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& files);
// The same in another layout (at most 4 MiB).
enum class ArchiveKind { kZip, kStoredZip, kTar, kCpio };
std::string MakeArchive(const std::vector<std::pair<std::string, std::string>>& files, ArchiveKind kind);

// The lines of a small network, with a marker that changes from issue to issue.
std::vector<std::string> NetworkLines(int issue, int count = 40);

// Runs the built zeduzuv-apply in dir.
RunResult RunApply(const TempDir& dir, const std::vector<std::string>& args);
