#include "compiler/node_keys.h"

namespace {

constexpr NodeKey kNodeKeys[NODE_KEY_COUNT] = {
    {"ZONE", NODE_ZONE}, {"REGION", NODE_REGION}, {"HOST", NODE_HOST},   {"HUB", NODE_HUB},   {"HOLD", NODE_HOLD},
    {"DOWN", NODE_DOWN}, {"PVT", NODE_PVT},       {"POINT", NODE_POINT}, {"BOSS", NODE_BOSS},
};

}  // namespace

const NodeKey* FindNodeKeyN(const char* pch, size_t cch) {
  if (pch == nullptr || cch == 0) return nullptr;
  for (const NodeKey& key : kNodeKeys) {
    if (key.pszKey[0] != pch[0]) continue;
    // The keys are a few letters: compared here, without a call.
    size_t i = 1;
    while (i < cch && key.pszKey[i] != '\0' && key.pszKey[i] == pch[i]) ++i;
    if (i == cch && key.pszKey[cch] == '\0') return &key;
  }
  return nullptr;
}
