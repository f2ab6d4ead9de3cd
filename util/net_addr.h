// Network addresses zone:net/node.point: parsing and ordering.
#pragma once

#include <cstdint>
#include <string>

struct NetAddr {
  uint16_t zone;
  uint16_t net;
  uint16_t node;
  uint16_t point;
};

// Reads an address from psz into *pnetAddr; parts the text does not give keep
// their value, except the point, which becomes 0. Returns the position after
// the address, or null when the result is not a valid address (parts read
// before the fault stay written).
const char* ParseNetAddr(NetAddr* pnetAddr, const char* psz);

// The address as text: zone:net/node, then .point unless the point is 0.
std::string NetAddrText(const NetAddr& a);

// Difference of the first differing part (zone, net, node, point), or 0.
int CompareNetAddr(const NetAddr* pnetAddr1, const NetAddr* pnetAddr2);
// The same, with the signature of a qsort comparator over records that start
// with a NetAddr.
int CompareNetAddrQ(const void* p1, const void* p2);

// The address as one number with the same order: zone, net, node, point
// from the most significant 16 bits down.
inline uint64_t NetAddrKey(const NetAddr& a) {
  return (uint64_t{a.zone} << 48) | (uint64_t{a.net} << 32) | (uint64_t{a.node} << 16) | a.point;
}

// True for a character of "0123456789:/." (NUL excluded).
bool IsNetAddrChar(char ch);
// True when ch occurs in pch before its first white-space character or its end.
bool IsCharInToken(const char* pch, char ch);
