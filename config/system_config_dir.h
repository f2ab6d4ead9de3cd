// The system's configuration folder, where the programs look for ZEDUZUV.CFG
// after every other place: on POSIX the etc folder of the prefix the program
// is installed under (/etc for a program in /usr/bin or /bin, PREFIX/etc for
// one in PREFIX/bin); Windows has none.
#pragma once

#include <string>

// The folder with its final separator, or empty when the program does not
// lie in a bin folder (a build tree, a folder of its own) or the platform has
// no such folder. programDir is the program's folder with its final separator.
std::string SystemConfigDirectory(const std::string& programDir);
