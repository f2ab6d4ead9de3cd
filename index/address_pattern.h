// Address patterns of the look-ups: "2:5020/52", "2:5020/52.1", "5020/52"
// (every zone), "2:5020" (the net), and a trailing "*" for a whole range:
// "2:5020/52.*", "2:5020/*", "2:*", "*".
#pragma once

#include <cstdint>

// Each part a number or kAny; once a part after the zone is kAny, every
// later part is kAny too, so that one zone's matches form one run of the
// address order.
struct AddressPattern {
  static constexpr long kAny = -1;
  long zone = kAny, net = kAny, node = kAny, point = kAny;
};

// Reads the whole text as a pattern; false when it is malformed.
bool ParseAddressPattern(const char* pszText, AddressPattern* pPattern);
// True for a pattern the rules above allow (for patterns built by hand).
bool IsValidAddressPattern(const AddressPattern& pattern);
// True when the pattern names one address, zone aside.
bool IsSingleAddress(const AddressPattern& pattern);
// The first and last address key (NetAddrKey) that the pattern matches in zone.
void PatternKeyRange(const AddressPattern& pattern, uint16_t zone, uint64_t* pFirst, uint64_t* pLast);
