// A file's modification time, for ordering lists that carry no readable date.
#pragma once

#include <string>

// Seconds since the epoch; false when the file cannot be looked at.
bool FileModifiedSeconds(const std::string& path, long long* pSeconds);
