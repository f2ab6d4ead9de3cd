// The part of libarchive's interface that the archive reader calls. Where
// the build has libarchive's headers they are used; where it has only the
// library to load at run time (Windows, where libarchive's DLL may or may
// not be beside the program), the same declarations stand here, as the
// library's stable interface (version 3) gives them.
#pragma once

#if __has_include(<archive.h>) && !defined(ZEDUZUV_OWN_ARCHIVE_DECLARATIONS)
#include <archive.h>
#include <archive_entry.h>
#else
#include <cstdint>
#include <cstddef>

extern "C" {
struct archive;
struct archive_entry;
#if defined(_WIN32) && !defined(__CYGWIN__)
typedef int64_t la_ssize_t;
typedef unsigned short la_mode_type;  // libarchive's mode_t there
#else
typedef long la_ssize_t;
typedef unsigned int la_mode_type;
#endif
constexpr int ARCHIVE_EOF = 1;
constexpr int ARCHIVE_OK = 0;
constexpr int ARCHIVE_WARN = -20;
constexpr unsigned AE_IFREG = 0100000;

struct archive* archive_read_new(void);
int archive_read_free(struct archive*);
const char* archive_error_string(struct archive*);
int archive_read_open_memory(struct archive*, const void* buff, size_t size);
int archive_read_next_header(struct archive*, struct archive_entry**);
la_ssize_t archive_read_data(struct archive*, void*, size_t);
int archive_format(struct archive*);
const char* archive_format_name(struct archive*);
la_mode_type archive_entry_filetype(struct archive_entry*);
const char* archive_entry_pathname(struct archive_entry*);
int archive_read_support_filter_gzip(struct archive*);
int archive_read_support_filter_bzip2(struct archive*);
int archive_read_support_filter_xz(struct archive*);
int archive_read_support_filter_lzma(struct archive*);
int archive_read_support_filter_zstd(struct archive*);
int archive_read_support_filter_compress(struct archive*);
int archive_read_support_format_zip(struct archive*);
int archive_read_support_format_7zip(struct archive*);
int archive_read_support_format_rar(struct archive*);
int archive_read_support_format_rar5(struct archive*);
int archive_read_support_format_lha(struct archive*);
int archive_read_support_format_cab(struct archive*);
int archive_read_support_format_tar(struct archive*);
int archive_read_support_format_cpio(struct archive*);
int archive_read_support_format_ar(struct archive*);
int archive_read_support_format_iso9660(struct archive*);
int archive_read_support_format_xar(struct archive*);
}
#endif
