#include "apply/archive_reader.h"

#include <memory>

#include "apply/archive_library.h"

namespace {

using ArchivePtr = std::unique_ptr<struct archive, decltype(&archive_read_free)>;

std::string ErrorOf(const ArchiveLibrary& lib, struct archive* archive) {
  const char* text = lib.archive_error_string(archive);
  return text != nullptr ? text : "unknown error";
}

// The formats and filters are named one by one rather than "all": the mtree
// format would read files named inside the "archive" from the disk, and
// some filters would start external programs.
void EnableFormats(const ArchiveLibrary& lib, struct archive* archive) {
  lib.archive_read_support_filter_gzip(archive);
  lib.archive_read_support_filter_bzip2(archive);
  lib.archive_read_support_filter_xz(archive);
  lib.archive_read_support_filter_lzma(archive);
  lib.archive_read_support_filter_zstd(archive);
  lib.archive_read_support_filter_compress(archive);
  lib.archive_read_support_format_zip(archive);
  lib.archive_read_support_format_7zip(archive);
  lib.archive_read_support_format_rar(archive);
  lib.archive_read_support_format_rar5(archive);
  lib.archive_read_support_format_lha(archive);
  lib.archive_read_support_format_cab(archive);
  lib.archive_read_support_format_tar(archive);
  lib.archive_read_support_format_cpio(archive);
  lib.archive_read_support_format_ar(archive);
  lib.archive_read_support_format_iso9660(archive);
  lib.archive_read_support_format_xar(archive);
}

}  // namespace

ArchiveContent ReadArchive(std::string_view bytes, uint64_t max_bytes,
                           const std::function<bool(const std::string& name, size_t ordinal)>& wanted,
                           const std::function<bool(ArchiveEntry&& entry)>& take) {
  ArchiveContent result;
  std::string error;
  const ArchiveLibrary* pLib = LoadArchiveLibrary(&error);
  if (pLib == nullptr) {
    result.status = ArchiveStatus::kNoLibrary;
    result.error = error;
    return result;
  }
  const ArchiveLibrary& lib = *pLib;
  ArchivePtr archive(lib.archive_read_new(), lib.archive_read_free);
  if (!archive) {
    result.status = ArchiveStatus::kDamaged;
    result.error = "out of memory";
    return result;
  }
  EnableFormats(lib, archive.get());
  if (lib.archive_read_open_memory(archive.get(), bytes.data(), bytes.size()) != ARCHIVE_OK) {
    result.status = ArchiveStatus::kNotArchive;
    return result;
  }
  bool first = true;
  uint64_t total = 0;
  size_t ordinal = 0;  // of the next regular file
  for (;;) {
    struct archive_entry* entry = nullptr;
    int rc = lib.archive_read_next_header(archive.get(), &entry);
    if (rc == ARCHIVE_EOF) break;
    if (rc != ARCHIVE_OK && rc != ARCHIVE_WARN) {
      // Before the first entry, a failure means that no reader took the data.
      result.status = first && lib.archive_format(archive.get()) == 0 ? ArchiveStatus::kNotArchive
                                                                   : ArchiveStatus::kDamaged;
      result.error = ErrorOf(lib, archive.get());
      return result;
    }
    if (first) {
      const char* format = lib.archive_format_name(archive.get());
      result.format = format != nullptr ? format : "";
      first = false;
    }
    if (lib.archive_entry_filetype(entry) != AE_IFREG) continue;
    std::string name = lib.archive_entry_pathname(entry) != nullptr ? lib.archive_entry_pathname(entry) : "";
    size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    const size_t this_ordinal = ordinal++;
    if (!wanted(name, this_ordinal)) {
      result.skipped.push_back(name);
      continue;
    }
    ArchiveEntry item;
    item.name = name;
    item.ordinal = this_ordinal;
    char buffer[64 * 1024];
    for (;;) {
      la_ssize_t got = lib.archive_read_data(archive.get(), buffer, sizeof buffer);
      if (got == 0) break;
      if (got < 0) {
        result.status = ArchiveStatus::kDamaged;
        result.error = name + ": " + ErrorOf(lib, archive.get());
        return result;
      }
      total += static_cast<uint64_t>(got);
      if (total > max_bytes) {
        result.status = ArchiveStatus::kDamaged;
        result.error = name + ": what the archive holds unpacks to more than " +
                       std::to_string(max_bytes / (1024 * 1024)) + " MiB";
        return result;
      }
      item.content.append(buffer, static_cast<size_t>(got));
    }
    ++result.taken;
    if (!take(std::move(item))) {
      result.status = ArchiveStatus::kRead;
      return result;
    }
  }
  if (first) {
    const char* format = lib.archive_format_name(archive.get());
    result.format = format != nullptr ? format : "";
  }
  if (result.taken == 0 && result.skipped.empty()) {
    // Whatever libarchive took it for, an archive that yields no file is
    // damaged (a zip whose directory is gone reads as empty).
    result.status = ArchiveStatus::kDamaged;
    result.error = "no file could be read from it";
    return result;
  }
  result.status = ArchiveStatus::kRead;
  return result;
}

const char* UnreadableArchiveFormat(std::string_view bytes) {
  // ARC: a 0x1A mark, a method byte (1 to 20), then a 13-byte name.
  if (bytes.size() >= 2 && bytes[0] == '\x1a' && bytes[1] >= 1 && bytes[1] <= 20) return "ARC";
  // ARJ: the header mark 0x60 0xEA.
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x60 &&
      static_cast<unsigned char>(bytes[1]) == 0xEA) {
    return "ARJ";
  }
  return nullptr;
}
