// Character tables of code page 866: classes and upper-case forms.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// Class bits of CharClass.
constexpr uint8_t CC_SPACE = 0x01;     // white space: tab, LF, VT, FF, CR, blank
constexpr uint8_t CC_DIGIT = 0x02;     // 0 to 9
constexpr uint8_t CC_UPPER = 0x04;     // A to Z
constexpr uint8_t CC_LOWER = 0x08;     // a to z
constexpr uint8_t CC_HEX = 0x10;       // A to F, a to f
constexpr uint8_t CC_CONTROL = 0x20;   // control and other non-text characters
constexpr uint8_t CC_PUNCT = 0x40;     // punctuation
constexpr uint8_t CC_NATIONAL = 0x80;  // Cyrillic letters

extern const std::array<uint8_t, 256> CharClass;
// Upper-case form of every character (Latin and Cyrillic letters of cp866).
extern const std::array<uint8_t, 256> UpperMap;

inline bool IsSpaceChar(char ch) { return (CharClass[static_cast<uint8_t>(ch)] & CC_SPACE) != 0; }
inline bool IsDigitChar(char ch) { return (CharClass[static_cast<uint8_t>(ch)] & CC_DIGIT) != 0; }
inline char UpperChar(char ch) { return static_cast<char>(UpperMap[static_cast<uint8_t>(ch)]); }

// The other upper-casing: the plain ASCII one of the standard toupper (A to
// Z only, no Cyrillic), for names that are ASCII by their own rules (host
// names, code page names, nodelist flags).
inline char UpperAscii(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }
// True when a and b are the same text with ASCII letters in any case.
bool EqualAsciiNoCase(std::string_view a, std::string_view b);
