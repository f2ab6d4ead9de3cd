// DOS-style path names: split, merge, default extension, upper-casing, and the
// small text helpers that go with them.
#pragma once

#include <cstdint>

constexpr int PATH_COMPONENT_SIZE = 256;  // directory, name, extension: 255 characters and the NUL
constexpr int PATH_DRIVE_SIZE = 3;        // letter, colon, NUL

// Component bits returned by SplitPath.
constexpr uint16_t SPLIT_WILDCARD = 0x01;   // "*" or "?" in the name or extension
constexpr uint16_t SPLIT_EXTENSION = 0x02;  // an extension (a dot alone counts)
constexpr uint16_t SPLIT_NAME = 0x04;       // the file name is not empty
constexpr uint16_t SPLIT_DIRECTORY = 0x08;  // the directory is not empty
constexpr uint16_t SPLIT_DRIVE = 0x10;      // a drive letter with its colon
constexpr uint16_t SPLIT_UNC = 0x20;        // a network path (\\server\share\...)

// Splits psz into drive, directory (with its trailing separator), name and
// extension (with its dot). Any output may be null; every given output is set.
uint16_t SplitPath(const char* psz, char* pszDrive, char* pszDir, char* pszName, char* pszExt);

// Joins the components into pszOut; a directory without a final separator
// gets a backslash. Any input may be null or empty.
void MergePath(char* pszOut, const char* pszDrive, const char* pszDir, const char* pszName,
               const char* pszExt);

// Adds pszExt (".CFG", ".LOG", ...) in place when the file name has no extension.
void AddDefaultExt(char* psz, const char* pszExt);

// Upper-cases psz in place through UpperMap; null does nothing.
void UpcaseString(char* psz);

// Copies psz into the cb-byte field pszDest, NUL-filling the rest; a text of cb
// characters or more fills the field without a terminator. Returns strlen(psz).
uint32_t CopyPadded(char* pszDest, const char* psz, uint32_t cb);

// Room for a user's path while the default extension is added.
constexpr int PATH_WORK_SIZE = 2 * 260;

// Makes a path as the user gave it (cch characters at psz, fewer than 260)
// into the form in which the program uses paths: default extension, upper
// case, full path, into pszOut (260 bytes). pszWork (PATH_WORK_SIZE bytes)
// receives the text before completion, for messages. False when that text
// has no full path of at most 258 characters.
bool CompleteUserPath(char* pszOut, const char* psz, uint32_t cch, const char* pszExt, char* pszWork);

// The file name (name and extension) of a path as the user wrote it (cch
// characters at psz, cut as CompleteUserPath cuts them), for creating a file
// that does not exist yet: pszExt is added when the name has no extension, in
// lower case when the written name has no upper-case letter. pszOut takes
// PATH_WORK_SIZE bytes.
void WrittenFileName(char* pszOut, const char* psz, uint32_t cch, const char* pszExt);

// Moves *ppch past white space and returns the character found there.
char SkipSpace(const char** ppch);
inline char SkipSpace(char** ppch) { return SkipSpace(const_cast<const char**>(ppch)); }
