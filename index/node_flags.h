// The flags field of a nodelist line split into its flags: each with its
// name and value ("INA:fido.gremlin.ru" is INA with fido.gremlin.ru), the
// nodelist flags apart from the user flags that a U flag starts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct NodeFlag {
  std::string name;   // the text before the first ':'
  std::string value;  // the text after it; empty for a bare flag
  bool operator==(const NodeFlag&) const = default;
};

struct NodeFlags {
  std::vector<NodeFlag> flags;
  std::vector<NodeFlag> userFlags;
};

// The same split as views of the field: nothing is copied, and the views
// are good as long as the text they were split from.
struct FlagView {
  std::string_view name, value;
};

struct NodeFlagViews {
  std::vector<FlagView> flags;
  std::vector<FlagView> userFlags;
};

// Splits field at its commas. A bare "U" makes every later flag a user flag
// ("U,ENC" gives the user flag ENC); before it, a flag "U" followed by more
// text is one user flag in the older form ("UENC" gives ENC). Empty items
// (",,") are skipped; any other flag is kept as written, known or not.
// pOut's vectors are cleared and refilled, so that one NodeFlags can serve a
// whole list without new allocations.
void SplitNodeFlags(std::string_view field, NodeFlagViews* pOut);
// The same, each flag copied into strings.
void SplitNodeFlags(std::string_view field, NodeFlags* pOut);

// False only when text (a line or its flags field) can hold no flag of
// that name, letter case aside, as SplitNodeFlags splits it: a quick test on
// the raw bytes before anything is decoded.
bool MayHoldFlag(std::string_view text, std::string_view name);

// The value of the first flag of that name (letter case aside) in flags,
// or nullptr when there is none.
const NodeFlag* FindFlag(const std::vector<NodeFlag>& flags, std::string_view name);
const FlagView* FindFlag(const std::vector<FlagView>& flags, std::string_view name);

// True when a and b are equal, ASCII letter case aside. Inline: the
// decoder compares every flag's name with a few known ones.
inline bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 'a' + 'A') : a[i];
    const char y = b[i] >= 'a' && b[i] <= 'z' ? static_cast<char>(b[i] - 'a' + 'A') : b[i];
    if (x != y) return false;
  }
  return true;
}
