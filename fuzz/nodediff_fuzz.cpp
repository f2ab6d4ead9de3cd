// The nodediff applier over any old list and any diff: applied to the whole
// list at once and to the list arriving in pieces, it gives the same result,
// and a diff whose layout is refused never applies.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "apply/nodediff.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  // The first two bytes (little-endian): the old list's size, the diff
  // following it; the third: the size of the pieces the list arrives in.
  const std::string_view rest(reinterpret_cast<const char*>(data) + 3, size - 3);
  const size_t want = data[0] | (size_t{data[1]} << 8);
  const size_t split = want < rest.size() ? want : rest.size();
  const std::string old_list(rest.substr(0, split));
  const std::string diff(rest.substr(split));
  const size_t piece = 1 + data[2] % 64;

  const NodediffResult whole = ApplyNodediff(old_list, diff);
  NodediffStream stream(diff);
  bool ok = true;
  for (size_t have = 0; ok;) {
    have = have + piece < old_list.size() ? have + piece : old_list.size();
    const bool complete = have == old_list.size();
    ok = stream.Feed(std::string_view(old_list.data(), have), complete);
    if (complete) break;
  }
  ok = ok && stream.Done();
  if (ok != whole.ok) std::abort();
  if (ok) {
    std::string pieces;
    for (std::string_view part : stream.Parts()) pieces.append(part);
    if (pieces != whole.List()) std::abort();
    if (pieces.size() != whole.Size()) std::abort();
    std::string error;
    if (MeantAsNodediff(diff) && !CheckNodediffForm(diff, &error)) std::abort();
  }
  // The other readings of a diff never read past it.
  (void)NodediffBaseLine(diff);
  (void)NodediffTargetLine(diff);
  (void)LooksLikeNodediff(diff);
  return 0;
}
