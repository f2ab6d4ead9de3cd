#include "index/node_flags.h"

#include <cstring>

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

bool MayHoldFlag(std::string_view text, std::string_view name) {
  if (name.empty()) return true;
  if (text.size() < name.size()) return false;
  // Each case of the first letter is looked for with memchr (most lines have
  // few), and every place it is found compared in full.
  const char upper = UpperAscii(name[0]);
  const char lower = upper >= 'A' && upper <= 'Z' ? static_cast<char>(upper - 'A' + 'a') : upper;
  const size_t cbLast = text.size() - name.size() + 1;  // places where name fits
  for (const char ch : {upper, lower}) {
    const char* p = text.data();
    const char* const pEnd = text.data() + cbLast;
    while (p < pEnd) {
      const auto* hit = static_cast<const char*>(std::memchr(p, ch, static_cast<size_t>(pEnd - p)));
      if (hit == nullptr) break;
      if (SameTextIgnoringCase(std::string_view(hit, name.size()), name)) return true;
      p = hit + 1;
    }
    if (lower == upper) break;
  }
  return false;
}

const NodeFlag* FindFlag(const std::vector<NodeFlag>& flags, std::string_view name) {
  for (const NodeFlag& f : flags) {
    if (SameTextIgnoringCase(f.name, name)) return &f;
  }
  return nullptr;
}
