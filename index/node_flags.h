// The flags field of a nodelist line split into its flags: each with its
// name and value ("INA:fido.gremlin.ru" is INA with fido.gremlin.ru), the
// nodelist flags apart from the user flags that a U flag starts. The flags
// are views of the field: nothing is copied, and the views are good as long
// as the text they were split from.
#pragma once

#include <string_view>
#include <vector>

struct FlagView {
  std::string_view name;   // the text before the first ':'
  std::string_view value;  // the text after it; empty for a bare flag
  bool operator==(const FlagView&) const = default;
};

struct NodeFlagViews {
  std::vector<FlagView> flags;
  std::vector<FlagView> userFlags;
};

// Splits field at its commas. A bare "U" makes every later flag a user flag
// ("U,ENC" gives the user flag ENC); before it, a flag "U" followed by more
// text is one user flag in the older form ("UENC" gives ENC). Empty items
// (",,") are skipped; any other flag is kept as written, known or not.
// pOut's vectors are cleared and refilled, so that one NodeFlagViews can
// serve a whole list without new allocations.
void SplitNodeFlags(std::string_view field, NodeFlagViews* pOut);

// False only when text (a line or its flags field) can hold no flag of
// that name, letter case aside, as SplitNodeFlags splits it: a quick test on
// the raw bytes before anything is decoded.
bool MayHoldFlag(std::string_view text, std::string_view name);

// The value of the first flag of that name (letter case aside) in flags,
// or nullptr when there is none.
const FlagView* FindFlag(const std::vector<FlagView>& flags, std::string_view name);

// The ASCII upper case of ch: only 'a' to 'z' change.
inline char AsciiUpper(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }

// True when a and b are equal, ASCII letter case aside. Inline: the
// decoder compares every flag's name with a few known ones.
inline bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}
