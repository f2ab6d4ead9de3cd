// Reading a whole file into memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "util/page_buffer.h"

// Reads the file at path into *content. False with *error set (naming the
// file and the cause) when it cannot be opened or read, or is larger than
// max_bytes.
bool ReadFileContent(const std::string& path, uint64_t max_bytes, std::string* content, std::string* error);

// The same into a page buffer, for the large files: a list of several
// megabytes.
bool ReadFileContent(const std::string& path, uint64_t max_bytes, PageBuffer* content, std::string* error);
