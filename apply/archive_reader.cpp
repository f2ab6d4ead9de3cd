#include "apply/archive_reader.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace {

using ArchivePtr = std::unique_ptr<struct archive, decltype(&archive_read_free)>;

std::string ErrorOf(struct archive* archive) {
  const char* text = archive_error_string(archive);
  return text != nullptr ? text : "unknown error";
}

// The formats and filters are named one by one rather than "all": the mtree
// format would read files named inside the "archive" from the disk, and
// some filters would start external programs.
void EnableFormats(struct archive* archive) {
  archive_read_support_filter_gzip(archive);
  archive_read_support_filter_bzip2(archive);
  archive_read_support_filter_xz(archive);
  archive_read_support_filter_lzma(archive);
  archive_read_support_filter_zstd(archive);
  archive_read_support_filter_compress(archive);
  archive_read_support_format_zip(archive);
  archive_read_support_format_7zip(archive);
  archive_read_support_format_rar(archive);
  archive_read_support_format_rar5(archive);
  archive_read_support_format_lha(archive);
  archive_read_support_format_cab(archive);
  archive_read_support_format_tar(archive);
  archive_read_support_format_cpio(archive);
  archive_read_support_format_ar(archive);
  archive_read_support_format_iso9660(archive);
  archive_read_support_format_xar(archive);
}

}  // namespace

ArchiveContent ReadArchive(std::string_view bytes, uint64_t max_entry_bytes) {
  ArchiveContent result;
  ArchivePtr archive(archive_read_new(), archive_read_free);
  if (!archive) {
    result.status = ArchiveStatus::kDamaged;
    result.error = "out of memory";
    return result;
  }
  EnableFormats(archive.get());
  if (archive_read_open_memory(archive.get(), bytes.data(), bytes.size()) != ARCHIVE_OK) {
    result.status = ArchiveStatus::kNotArchive;
    return result;
  }
  bool first = true;
  for (;;) {
    struct archive_entry* entry = nullptr;
    int rc = archive_read_next_header(archive.get(), &entry);
    if (rc == ARCHIVE_EOF) break;
    if (rc != ARCHIVE_OK && rc != ARCHIVE_WARN) {
      // Before the first entry, a failure means that no reader took the data.
      result.status = first && archive_format(archive.get()) == 0 ? ArchiveStatus::kNotArchive
                                                                   : ArchiveStatus::kDamaged;
      result.error = ErrorOf(archive.get());
      return result;
    }
    if (first) {
      const char* format = archive_format_name(archive.get());
      result.format = format != nullptr ? format : "";
      first = false;
    }
    if (archive_entry_filetype(entry) != AE_IFREG) continue;
    std::string name = archive_entry_pathname(entry) != nullptr ? archive_entry_pathname(entry) : "";
    size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    ArchiveEntry item;
    item.name = name;
    char buffer[64 * 1024];
    for (;;) {
      la_ssize_t got = archive_read_data(archive.get(), buffer, sizeof buffer);
      if (got == 0) break;
      if (got < 0) {
        result.status = ArchiveStatus::kDamaged;
        result.error = name + ": " + ErrorOf(archive.get());
        return result;
      }
      if (item.content.size() + static_cast<uint64_t>(got) > max_entry_bytes) {
        result.status = ArchiveStatus::kDamaged;
        result.error = name + " unpacks to more than " + std::to_string(max_entry_bytes / (1024 * 1024)) + " MiB";
        return result;
      }
      item.content.append(buffer, static_cast<size_t>(got));
    }
    result.entries.push_back(std::move(item));
  }
  if (first) {
    // An archive without entries: libarchive read it, but it holds nothing.
    const char* format = archive_format_name(archive.get());
    result.format = format != nullptr ? format : "";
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
