#include "driver/empty_index_guard.h"

#include <string>
#include <vector>

#include "compiler/line_parser.h"
#include "index/index_head.h"
#include "util/messages.h"

namespace {

// The entries of a complete index (0 for a file that is none, or whose build
// was cut short and so has a zero header).
unsigned long EntriesOfIndex(FILE* pfile) {
  const IndexReadAt readAt = StreamReadAt(pfile);
  IndexHeader header{};
  if (ReadIndexHeader(readAt, &header) != HeadRead::Ok || !HasIndexHeaderShape(header)) return 0;
  std::vector<NodelistDesc> descs;
  if (ReadIndexDescriptors(readAt, header, &descs) != HeadRead::Ok) return 0;
  unsigned long cEntries = 0;
  for (const NodelistDesc& d : descs) cEntries += d.cNodes;
  return cEntries;
}

}  // namespace

void RefuseToEmptyIndex(const IndexSettings& Index, const ConfigState& cfg, CompilerState& cs,
                        const std::vector<NodelistDesc*>& descs, const std::vector<OwnedFile>& lists) {
  const unsigned long cEntries = EntriesOfIndex(Index.pfileNdx);
  if (cEntries == 0) return;
  for (size_t k = 0; k < descs.size() && k < lists.size(); ++k) {
    if (HasIndexedLine(cs, descs[k], lists[k].get())) return;
  }
  std::string why = lists.empty() ? "The configuration names no nodelist or pointlist"
                                  : "No configured nodelist or pointlist has a line to index";
  if (!cfg.ConfigReader.unknownKeywords.empty()) {
    why += " (unknown keywords:";
    for (const std::string& key : cfg.ConfigReader.unknownKeywords) why += " '" + key + "'";
    why += ")";
  }
  ShowMessage(cfg.Con, "! %s: %s, which holds %lu entries, is kept as it is.\n", why.c_str(), Index.IndexPath, cEntries);
  FatalExit();
}
