// The characters that end a folder in a path: "/", and on Windows "\" too.
#pragma once

#ifdef _WIN32
constexpr const char* kPathSeparators = "/\\";
#else
constexpr const char* kPathSeparators = "/";
#endif
