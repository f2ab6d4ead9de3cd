#include "compiler/node_keys.h"

#include <cstdlib>
#include <cstring>

#include "support/checked.h"
#include "util/assertion.h"

namespace {
constexpr const char* kUnit = UNIT_COMPILER;

constexpr NodeKeyTable kInitialKeys = {
    {{"ZONE", NODE_ZONE},
     {"REGION", NODE_REGION},
     {"HOST", NODE_HOST},
     {"HUB", NODE_HUB},
     {"HOLD", NODE_HOLD},
     {"DOWN", NODE_DOWN},
     {"PVT", NODE_PVT},
     {"POINT", NODE_POINT},
     {"BOSS", NODE_BOSS}},
    1};
}  // namespace

NodeKeyTable NodeKeys = kInitialKeys;

void ResetNodeKeys() { NodeKeys = kInitialKeys; }

int CompareNodeKeys(const void* pNkey1, const void* pNkey2) {
  const bool f1 = CHECK_PRE(pNkey1 != NULL);
  const bool f2 = CHECK_PRE(pNkey2 != NULL);
  if (!f1 || !f2) return 0;
  return X_STRCMP(static_cast<const NodeKey*>(pNkey1)->pszKey,
                  static_cast<const NodeKey*>(pNkey2)->pszKey);
}

void SortNodeKeys() {
  std::qsort(NodeKeys.aKeys, NODE_KEY_COUNT, sizeof(NodeKey), CompareNodeKeys);
}

const NodeKey* FindNodeKey(const char* pszKey) {
  const NodeKey key = {pszKey, 0};
  return static_cast<const NodeKey*>(
      std::bsearch(&key, NodeKeys.aKeys, NODE_KEY_COUNT, sizeof(NodeKey), CompareNodeKeys));
}

const NodeKey* FindNodeKeyN(const char* pch, size_t cch) {
  if (pch == nullptr || cch == 0) return nullptr;
  for (const NodeKey& key : NodeKeys.aKeys) {
    if (key.pszKey[0] != pch[0]) continue;
    // The keys are a few letters: compared here, without a call.
    size_t i = 1;
    while (i < cch && key.pszKey[i] != '\0' && key.pszKey[i] == pch[i]) ++i;
    if (i == cch && key.pszKey[cch] == '\0') return &key;
  }
  return nullptr;
}
