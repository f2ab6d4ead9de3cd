// libarchive, loaded when the first archive turns up rather than at every
// start: most weekly runs meet only nodediffs, and loading libarchive with
// the libraries it needs in turn takes longer than applying a diff.
#pragma once

#include "apply/archive_api.h"

#include <string>

// The functions of libarchive that the archive reader calls.
#define ZEDUZUV_ARCHIVE_FUNCTIONS(X)                                                                       \
  X(archive_read_new) X(archive_read_free) X(archive_error_string) X(archive_read_open_memory)             \
  X(archive_read_next_header) X(archive_read_data) X(archive_format) X(archive_format_name)                \
  X(archive_entry_filetype) X(archive_entry_pathname) X(archive_read_support_filter_gzip)                  \
  X(archive_read_support_filter_bzip2) X(archive_read_support_filter_xz) X(archive_read_support_filter_lzma) \
  X(archive_read_support_filter_zstd) X(archive_read_support_filter_compress)                              \
  X(archive_read_support_format_zip) X(archive_read_support_format_7zip) X(archive_read_support_format_rar) \
  X(archive_read_support_format_rar5) X(archive_read_support_format_lha) X(archive_read_support_format_cab) \
  X(archive_read_support_format_tar) X(archive_read_support_format_cpio) X(archive_read_support_format_ar) \
  X(archive_read_support_format_iso9660) X(archive_read_support_format_xar)

// Each member has the name and the type of the libarchive function it calls.
struct ArchiveLibrary {
#define ZEDUZUV_ARCHIVE_MEMBER(name) decltype(&::name) name = nullptr;
  ZEDUZUV_ARCHIVE_FUNCTIONS(ZEDUZUV_ARCHIVE_MEMBER)
#undef ZEDUZUV_ARCHIVE_MEMBER
};

// libarchive's functions, loaded on the first call and kept for the rest of
// the run; null, with *pError saying why, when the library or one of the
// functions cannot be loaded.
const ArchiveLibrary* LoadArchiveLibrary(std::string* pError);
