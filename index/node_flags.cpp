#include "index/node_flags.h"

#include <cstring>

namespace {

// The one rule of the split: calls put(item, fUser) for each flag as
// written, in order.
template <typename Put>
void ForEachItem(std::string_view field, Put put) {
  bool fUser = false;
  const char* p = field.data();
  const char* const pEnd = p + field.size();
  while (p <= pEnd) {
    const char* comma = p;
    while (comma < pEnd && *comma != ',') ++comma;
    const std::string_view item(p, static_cast<size_t>(comma - p));
    p = comma + 1;
    if (item.empty()) continue;
    if (item.size() == 1 && (item[0] == 'U' || item[0] == 'u')) {
      fUser = true;
    } else if (fUser) {
      put(item, true);
    } else if ((item[0] == 'U') && item.size() > 1 && item[1] != ':') {
      put(item.substr(1), true);
    } else {
      put(item, false);
    }
  }
}

// Puts item into *pSlot (a NodeFlag reuses its strings).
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

void Assign(std::string_view item, FlagView* pSlot) {
  const size_t colon = item.find(':');
  if (colon == std::string_view::npos) {
    *pSlot = FlagView{item, std::string_view()};
  } else {
    *pSlot = FlagView{item.substr(0, colon), item.substr(colon + 1)};
  }
}

template <typename Flag>
void Append(std::string_view item, std::vector<Flag>* pList, size_t* pUsed) {
  if (*pUsed == pList->size()) pList->emplace_back();
  Assign(item, &(*pList)[(*pUsed)++]);
}

template <typename Flags>
void Split(std::string_view field, Flags* pOut) {
  // The vectors keep their elements (and the elements their strings'
  // storage); only the used ones survive the trim at the end.
  size_t cFlags = 0, cUser = 0;
  ForEachItem(field, [&](std::string_view item, bool fUser) {
    if (fUser) {
      Append(item, &pOut->userFlags, &cUser);
    } else {
      Append(item, &pOut->flags, &cFlags);
    }
  });
  pOut->flags.resize(cFlags);
  pOut->userFlags.resize(cUser);
}

template <typename Flag>
const Flag* Find(const std::vector<Flag>& flags, std::string_view name) {
  for (const Flag& f : flags) {
    if (SameTextIgnoringCase(f.name, name)) return &f;
  }
  return nullptr;
}

char UpperAscii(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }

}  // namespace

void SplitNodeFlags(std::string_view field, NodeFlagViews* pOut) { Split(field, pOut); }
void SplitNodeFlags(std::string_view field, NodeFlags* pOut) { Split(field, pOut); }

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

const NodeFlag* FindFlag(const std::vector<NodeFlag>& flags, std::string_view name) { return Find(flags, name); }
const FlagView* FindFlag(const std::vector<FlagView>& flags, std::string_view name) { return Find(flags, name); }
