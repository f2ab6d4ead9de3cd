// A file's modification time, for ordering lists that carry no readable date
// and for giving the lists a run makes the order the compiler sees.
#pragma once

#include <string>

// Seconds since the epoch; false when the file cannot be looked at.
bool FileModifiedSeconds(const std::string& path, long long* pSeconds);

// Sets it; false with *error naming the file and the cause.
bool SetFileModifiedSeconds(const std::string& path, long long seconds, std::string* error);
