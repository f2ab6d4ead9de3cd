// The keywords of nodelist lines and their type flags.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint16_t NODE_NORMAL = 0x0000;
constexpr uint16_t NODE_ZONE = 0x0001;
constexpr uint16_t NODE_REGION = 0x0002;
constexpr uint16_t NODE_HOST = 0x0004;
constexpr uint16_t NODE_HUB = 0x0008;
constexpr uint16_t NODE_HOLD = 0x0010;
constexpr uint16_t NODE_DOWN = 0x0020;
constexpr uint16_t NODE_PVT = 0x0040;
constexpr uint16_t NODE_POINT = 0x0080;
constexpr uint16_t NODE_BOSS = 0x0100;

struct NodeKey {
  const char* pszKey;
  uint16_t wType;
};

constexpr int NODE_KEY_COUNT = 9;

// The row of the cch upper-cased characters at pch, or null (a look at each
// row's first letter; no call per row).
const NodeKey* FindNodeKeyN(const char* pch, size_t cch);
