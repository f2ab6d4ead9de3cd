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

// True when the text is laid out as a nodediff: a first line, then a command.
bool LooksLikeNodediff(std::string_view diff);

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
  // good while the old list and the diff are.
  std::vector<std::string_view> parts;

  // The new list's first line, without its line end.
  std::string FirstLine() const;
  size_t Size() const;
  // The parts joined.
  std::string List() const;
};

// Applies the diff to the old list (CR LF or LF line ends, with or without
// a Ctrl-Z). The caller has matched the first lines already; a diff whose
// first line differs from the list's is refused all the same.
NodediffResult ApplyNodediff(std::string_view old_list, std::string_view diff);
