// Archive reading over any bytes (libarchive as the program uses it): no
// fault, entries only of the names asked for, and never more than the limit
// unpacked.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "apply/archive_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr uint64_t kLimit = 1 << 20;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // Names that start with N are asked for, as a series' names would be.
  uint64_t total = 0;
  size_t taken = 0;
  const ArchiveContent content = ReadArchive(
      bytes, kLimit, [](const std::string& name, size_t) { return !name.empty() && name[0] == 'N'; },
      [&](ArchiveEntry&& entry) {
        if (entry.name.empty() || entry.name[0] != 'N') std::abort();
        total += entry.content.size();
        ++taken;
        return true;
      });
  if (total > kLimit || taken != content.taken) std::abort();
  if (content.status == ArchiveStatus::kRead && content.taken == 0 && content.skipped.empty()) std::abort();
  (void)UnreadableArchiveFormat(bytes);
  return 0;
}
