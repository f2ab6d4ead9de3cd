// Which lists an index is built from, so that none of them is deleted while
// the index still needs it.
#pragma once

#include <string>
#include <vector>

// The files of the index's descriptors, as the disk spells them. True with
// none when there is no index or it holds no complete header (a build that
// did not end); false when the index is there but cannot be read.
bool ListsOfIndex(const std::string& index_path, std::vector<std::string>* lists, std::string* error);
