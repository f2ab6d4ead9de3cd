// A DOS text held in memory, cut into lines: CR LF or a bare LF ends a line,
// and a Ctrl-Z ends the text.
#pragma once

#include <string_view>
#include <vector>

// The text up to its first Ctrl-Z (all of it when there is none).
std::string_view TextBeforeCtrlZ(std::string_view data);

// The first line without its line end.
std::string_view FirstLine(std::string_view data);
