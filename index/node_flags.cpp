#include "index/node_flags.h"

namespace {

// Puts item into *pSlot, reusing its strings.
void Assign(std::string_view item, NodeFlag* pSlot) {
  const size_t colon = item.find(':');
  if (colon == std::string_view::npos) {
    pSlot->name.assign(item);
    pSlot->value.clear();
  } else {
    pSlot->name.assign(item.substr(0, colon));
    pSlot->value.assign(item.substr(colon + 1));
  }
}

void Append(std::string_view item, std::vector<NodeFlag>* pList, size_t* pUsed) {
  if (*pUsed == pList->size()) pList->emplace_back();
  Assign(item, &(*pList)[(*pUsed)++]);
}

char UpperAscii(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }

}  // namespace

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  }
  return true;
}

void SplitNodeFlags(std::string_view field, NodeFlags* pOut) {
  // The vectors keep their elements (and the elements their strings'
  // storage); only the used ones survive the trim at the end.
  size_t cFlags = 0, cUser = 0;
  bool fUser = false;
  size_t start = 0;
  while (start <= field.size()) {
    size_t comma = field.find(',', start);
    if (comma == std::string_view::npos) comma = field.size();
    const std::string_view item = field.substr(start, comma - start);
    start = comma + 1;
    if (item.empty()) continue;
    if (item == "U" || item == "u") {
      fUser = true;
    } else if (fUser) {
      Append(item, &pOut->userFlags, &cUser);
    } else if ((item[0] == 'U') && item.size() > 1 && item[1] != ':') {
      Append(item.substr(1), &pOut->userFlags, &cUser);
    } else {
      Append(item, &pOut->flags, &cFlags);
    }
  }
  pOut->flags.resize(cFlags);
  pOut->userFlags.resize(cUser);
}

const NodeFlag* FindFlag(const std::vector<NodeFlag>& flags, std::string_view name) {
  for (const NodeFlag& f : flags) {
    if (SameTextIgnoringCase(f.name, name)) return &f;
  }
  return nullptr;
}
