// The DOS code pages of nodelists, turned into UTF-8 for the outputs.
#pragma once

#include <string>

enum class Codepage { Cp437, Cp866 };

// "cp437" or "437", "cp866" or "866" (letter case aside); false for others.
bool CodepageByName(const char* pszName, Codepage* pCodepage);

// Every byte as the character of the code page, in UTF-8; bytes below 0x80
// stay as they are.
std::string ToUtf8(const std::string& text, Codepage codepage);

// The bytes of a nodelist as UTF-8 (codepage), each control character
// (below 0x20, and 0x7F) as its picture (U+2400 and on): a line or a row can
// hold none that breaks a page or its line structure, and no reader of it is
// sent a control code.
std::string VisibleText(const std::string& bytes, Codepage codepage);
