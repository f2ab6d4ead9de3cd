#include "index/node_flags.h"

#include <cstring>

namespace {

// The one rule of the split: calls put(name, value, fUser) for each flag
// as written, in order; the name is the text before the item's first ':'.
template <typename Put>
void ForEachItem(std::string_view field, Put put) {
  bool fUser = false;
  const char* p = field.data();
  const char* const pEnd = p + field.size();
  while (p < pEnd) {
    const char* const start = p;
    const char* colon = nullptr;
    for (; p < pEnd && *p != ','; ++p) {
      if (*p == ':' && colon == nullptr) colon = p;
    }
    const char* const end = p++;
    if (end == start) continue;
    const std::string_view name(start, static_cast<size_t>((colon != nullptr ? colon : end) - start));
    const std::string_view value = colon != nullptr ? std::string_view(colon + 1, static_cast<size_t>(end - colon - 1))
                                                    : std::string_view();
    if (end - start == 1 && (start[0] == 'U' || start[0] == 'u')) {
      fUser = true;
    } else if (fUser) {
      put(name, value, true);
    } else if (start[0] == 'U' && end - start > 1 && start[1] != ':') {
      put(name.substr(1), value, true);
    } else {
      put(name, value, false);
    }
  }
}

}  // namespace

void SplitNodeFlags(std::string_view field, NodeFlagViews* pOut) {
  // The vectors keep their capacity: a whole list is split without new
  // allocations.
  pOut->flags.clear();
  pOut->userFlags.clear();
  ForEachItem(field, [&](std::string_view name, std::string_view value, bool fUser) {
    (fUser ? pOut->userFlags : pOut->flags).push_back(FlagView{name, value});
  });
}

bool MayHoldFlag(std::string_view text, std::string_view name) {
  if (name.empty()) return true;
  if (text.size() < name.size()) return false;
  // Each case of the first letter is looked for with memchr (most lines have
  // few), and every place it is found compared in full.
  const char upper = AsciiUpper(name[0]);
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

const FlagView* FindFlag(const std::vector<FlagView>& flags, std::string_view name) {
  for (const FlagView& f : flags) {
    if (SameTextIgnoringCase(f.name, name)) return &f;
  }
  return nullptr;
}
