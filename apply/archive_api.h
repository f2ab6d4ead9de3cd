// The part of libarchive's interface that the archive reader calls, listed
// once: ZEDUZUV_ARCHIVE_FUNCTIONS gives each function's result, name and
// parameters. Where the build has libarchive's headers they declare the
// functions (and the list is checked against them); where the library is
// only loaded at run time (Windows, where its DLL may or may not be beside
// the program) the list declares them, as the library's stable interface
// (version 3) gives them.
#pragma once

#if __has_include(<archive.h>)
#include <archive.h>
#include <archive_entry.h>
using la_mode_type = decltype(::archive_entry_filetype(static_cast<struct archive_entry*>(nullptr)));
#define ZEDUZUV_ARCHIVE_HEADERS 1
#else
#include <cstddef>
#include <cstdint>

extern "C" {
struct archive;
struct archive_entry;
}
// Only Windows builds without the headers (POSIX links the library).
typedef int64_t la_ssize_t;
typedef unsigned short la_mode_type;  // libarchive's mode_t there
constexpr int ARCHIVE_EOF = 1;
constexpr int ARCHIVE_OK = 0;
constexpr int ARCHIVE_WARN = -20;
constexpr unsigned AE_IFREG = 0100000;
#endif

#define ZEDUZUV_ARCHIVE_FUNCTIONS(X)                                                        \
  X(struct archive*, archive_read_new, (void))                                             \
  X(int, archive_read_free, (struct archive*))                                             \
  X(const char*, archive_error_string, (struct archive*))                                  \
  X(int, archive_read_open_memory, (struct archive*, const void*, size_t))                 \
  X(int, archive_read_next_header, (struct archive*, struct archive_entry**))              \
  X(la_ssize_t, archive_read_data, (struct archive*, void*, size_t))                       \
  X(int, archive_format, (struct archive*))                                                \
  X(const char*, archive_format_name, (struct archive*))                                   \
  X(la_mode_type, archive_entry_filetype, (struct archive_entry*))                         \
  X(const char*, archive_entry_pathname, (struct archive_entry*))                          \
  X(int, archive_read_support_filter_gzip, (struct archive*))                              \
  X(int, archive_read_support_filter_bzip2, (struct archive*))                             \
  X(int, archive_read_support_filter_xz, (struct archive*))                                \
  X(int, archive_read_support_filter_lzma, (struct archive*))                              \
  X(int, archive_read_support_filter_zstd, (struct archive*))                              \
  X(int, archive_read_support_filter_compress, (struct archive*))                          \
  X(int, archive_read_support_format_zip, (struct archive*))                               \
  X(int, archive_read_support_format_7zip, (struct archive*))                              \
  X(int, archive_read_support_format_rar, (struct archive*))                               \
  X(int, archive_read_support_format_rar5, (struct archive*))                              \
  X(int, archive_read_support_format_lha, (struct archive*))                               \
  X(int, archive_read_support_format_cab, (struct archive*))                               \
  X(int, archive_read_support_format_tar, (struct archive*))                               \
  X(int, archive_read_support_format_cpio, (struct archive*))                              \
  X(int, archive_read_support_format_ar, (struct archive*))                                \
  X(int, archive_read_support_format_iso9660, (struct archive*))                           \
  X(int, archive_read_support_format_xar, (struct archive*))

#ifndef ZEDUZUV_ARCHIVE_HEADERS
extern "C" {
#define ZEDUZUV_ARCHIVE_DECLARE(result, name, params) result name params;
ZEDUZUV_ARCHIVE_FUNCTIONS(ZEDUZUV_ARCHIVE_DECLARE)
#undef ZEDUZUV_ARCHIVE_DECLARE
}
#endif
