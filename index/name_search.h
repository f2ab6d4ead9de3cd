// The sysop-name search by a part of the name: a surname alone finds the sysop.
#pragma once

#include <string>

// True when text (underscores read as blanks, letter case aside as the name
// hash upper-cases) occurs in name at the start of a word: at the start of
// the name or after a character that is no ASCII letter or digit. An empty
// text matches nothing.
bool NameHasWordPrefix(const std::string& name, const std::string& text);
