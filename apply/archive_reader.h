// Archives as the network ships lists and diffs in them (zip above all;
// whatever else libarchive reads comes along), unpacked in memory one file
// at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct ArchiveEntry {
  std::string name;     // the entry's name, without folders
  size_t ordinal = 0;   // its place among the archive's regular files, from 0
  std::string content;
};

enum class ArchiveStatus {
  kRead,         // every entry asked for was read
  kNotArchive,   // no format libarchive reads
  kDamaged,      // an archive, but cut off or broken
  kNoLibrary,    // libarchive cannot be loaded: nothing is known of the bytes
};

struct ArchiveContent {
  ArchiveStatus status = ArchiveStatus::kNotArchive;
  std::string format;  // libarchive's name of the format ("ZIP 2.0 (deflation)")
  size_t taken = 0;                   // regular files handed to the caller
  std::vector<std::string> skipped;   // the names of the other regular files
  std::string error;   // for kDamaged and kNoLibrary
};

// Unpacks an archive held in memory. Only the regular files that wanted
// accepts (by name without folders, and ordinal) are read, each handed to
// take as soon as it is read and dropped after; take returns false to stop
// the reading there. The others are passed over unread. More than max_bytes
// in the files read, or no regular file at all, makes the archive count as
// damaged.
ArchiveContent ReadArchive(std::string_view bytes, uint64_t max_bytes,
                           const std::function<bool(const std::string& name, size_t ordinal)>& wanted,
                           const std::function<bool(ArchiveEntry&& entry)>& take);

// "ARC" or "ARJ" when the bytes start as an archive of a format that
// libarchive cannot read; null otherwise.
const char* UnreadableArchiveFormat(std::string_view bytes);
