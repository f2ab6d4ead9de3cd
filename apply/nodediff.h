// A nodediff: line 1 is the complete first line of the list it applies to;
// then commands on lines of their own until the end of the diff (a Ctrl-Z
// ends it):
//   Dn  skip n lines of the old list
//   Cn  copy n lines of the old list
//   An  the next n lines of the diff are new lines
// Every line of the old list, its first line included, is used exactly once.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// True when the text is meant as a nodediff, well formed or not: a first
// line, then a line that starts with a command letter.
bool MeantAsNodediff(std::string_view text);

// Checks the layout of a whole diff: a first line, then commands, each a
// letter and 1 to 9 digits, the lines of every addition present, and nothing
// after the last command but empty lines. False with *error naming the line.
bool CheckNodediffForm(std::string_view diff, std::string* error);

// The first line of the list the diff applies to (line ends dropped).
std::string_view NodediffBaseLine(std::string_view diff);

// The first line of the list the diff makes, when its commands start with
// deletions and then an addition (as every distributed diff does); empty
// otherwise.
std::string_view NodediffTargetLine(std::string_view diff);

struct NodediffResult {
  bool ok = false;
  std::string error;  // what does not fit, naming the line of the diff
  // The new list (CR LF line ends and a final Ctrl-Z) in parts, in order:
  // each lies in the old list, in the diff or in constant text, so they are
  // good while both are.
  std::vector<std::string_view> parts;

  // The new list's first line, without its line end.
  std::string FirstLine() const;
};

// Applies the diff to the whole old list (CR LF or LF line ends, with or
// without a Ctrl-Z). The caller has matched the first lines already; a diff
// whose first line differs from the list's is refused all the same.
NodediffResult ApplyNodediff(std::string_view old_list, std::string_view diff);
