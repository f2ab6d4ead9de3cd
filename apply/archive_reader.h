// Archives as the network ships lists and diffs in them (zip above all;
// whatever else libarchive reads comes along), unpacked in memory.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct ArchiveEntry {
  std::string name;     // the entry's name, without folders
  std::string content;
};

enum class ArchiveStatus {
  kRead,         // every entry read
  kNotArchive,   // no format libarchive reads
  kDamaged,      // an archive, but cut off or broken
  kNoLibrary,    // libarchive cannot be loaded: nothing is known of the bytes
};

struct ArchiveContent {
  ArchiveStatus status = ArchiveStatus::kNotArchive;
  std::string format;  // libarchive's name of the format ("ZIP 2.0 (deflation)")
  std::vector<ArchiveEntry> entries;  // the regular files asked for
  std::vector<std::string> skipped;   // the names of the other regular files
  std::string error;   // for kDamaged and kNoLibrary
};

// Unpacks an archive held in memory. Only the regular files whose names
// (without folders) wanted accepts are read; the others are passed over
// unread. More than max_bytes in the files read, or no regular file at all,
// makes the archive count as damaged.
ArchiveContent ReadArchive(std::string_view bytes, uint64_t max_bytes,
                           const std::function<bool(const std::string&)>& wanted);

// "ARC" or "ARJ" when the bytes start as an archive of a format that
// libarchive cannot read; null otherwise.
const char* UnreadableArchiveFormat(std::string_view bytes);
