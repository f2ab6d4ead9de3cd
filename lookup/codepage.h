// The DOS code pages of nodelists, turned into UTF-8 for JSON output.
#pragma once

#include <string>

enum class Codepage { Cp437, Cp866 };

// "cp437" or "437", "cp866" or "866" (letter case aside); false for others.
bool CodepageByName(const char* pszName, Codepage* pCodepage);

// Every byte as the character of the code page, in UTF-8; bytes below 0x80
// stay as they are.
std::string ToUtf8(const std::string& text, Codepage codepage);
