// The nodediff applier over any old list and any diff: no fault, a result
// that ends in a Ctrl-Z, and a diff whose layout is refused never
// applies.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "apply/nodediff.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  // The first two bytes (little-endian): the old list's size, the diff
  // following it; the third is not used.
  const std::string_view rest(reinterpret_cast<const char*>(data) + 3, size - 3);
  const size_t want = data[0] | (size_t{data[1]} << 8);
  const size_t split = want < rest.size() ? want : rest.size();
  const std::string old_list(rest.substr(0, split));
  const std::string diff(rest.substr(split));

  const NodediffResult whole = ApplyNodediff(old_list, diff);
  if (whole.ok) {
    std::string list;
    for (std::string_view part : whole.parts) list.append(part);
    if (list.empty() || list.back() != '\x1a') std::abort();
    std::string error;
    if (MeantAsNodediff(diff) && !CheckNodediffForm(diff, &error)) std::abort();
  }
  // The other readings of a diff never read past it.
  (void)NodediffBaseLine(diff);
  (void)NodediffTargetLine(diff);
  return 0;
}
