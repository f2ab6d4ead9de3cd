// The sysop name of a nodelist line and how the index files it: the bucket
// of the name hash and the stored first letter. The compiler and every reader
// must agree on these, so they live here once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The plain ASCII upper-casing of the name hash: only 'a' to 'z' change;
// every other byte, the upper half of the code page included, stays.
inline uint8_t NameUpper(uint8_t ch) {
  return static_cast<uint8_t>(ch - (static_cast<uint8_t>(ch - 'a') < 26 ? 0x20 : 0));
}

// Sum of i * NameUpper(name[i]) masked to the hash size (a power of two).
uint16_t HashName(const char* pszName, uint16_t cHashSize);

// NameUpper of a byte of a name field as it stands in a nodelist line, where
// an underscore reads as a blank.
inline uint8_t FieldNameUpper(uint8_t ch) { return ch == '_' ? uint8_t{' '} : NameUpper(ch); }

// HashName of the name that the field of cch bytes at p gives, underscores
// read as blanks, without copying it. cbReadable (at least cch) is how many
// bytes from p may be read: with 16-byte blocks to spare the sum is taken a
// block at a time.
uint16_t HashNameField(const char* p, size_t cch, size_t cbReadable, uint16_t cHashSize);

// The sysop name that the compiler files a nodelist line under: the name
// field of the line's split (line_fields.h), underscores read as blanks.
std::string SysopNameOfLine(const std::string& line);
