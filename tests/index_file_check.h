// What the tests look at in an index file beyond what a reader needs: every
// way in which the file departs from a complete index, and its sections as
// stored. The file is read whole; the texts are the reader's where it has
// them (the layout, the address index).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "index/index_format.h"

// One readable text per fault; empty for a sound file.
std::vector<std::string> CheckIndexFile(const std::string& path);

// The sections of descriptor iDesc as stored (empty when they cannot be read).
std::vector<uint8_t> IndexHashCounts(const std::string& path, size_t iDesc);
std::vector<NodeEntry> IndexNodeIndex(const std::string& path, size_t iDesc);
std::vector<uint32_t> IndexAddressIndex(const std::string& path, size_t iDesc);
