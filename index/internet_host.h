// Host names, IPv4 and IPv6 literals and ports as nodelist flags and fields
// write them.
#pragma once

#include <cstdint>
#include <string_view>

// Dotted decimal, four numbers of 0 to 255 without leading zeros:
// "192.0.2.1". "010.001.002.003" is none: resolvers would read its parts as
// octal (8.1.2.3), so the text would not say which address it means.
bool IsIpv4Literal(std::string_view text);
// Eight groups of up to four hex digits, "::" once for a run of zero groups,
// the last two groups may be written as IPv4: "2001:db8::1", "::ffff:192.0.2.1".
bool IsIpv6Literal(std::string_view text);
// A DNS name: labels of ASCII letters, digits and hyphens (none at a label's
// start or end), 1 to 63 characters each, 253 in all, a last label that is
// not all digits; one trailing dot allowed. With fNeedDot it needs two
// labels at least, as a system name must to count as one.
bool IsHostName(std::string_view text, bool fNeedDot = false);

// What a flag's value ("host", "port", "host:port", "[v6]", "[v6]:port", a
// bare IPv6 literal) gives, as a view of value. A host that is no host name
// or literal, and a port that is no number of 1 to 65535, are left out:
// what remains is used.
struct HostPortView {
  std::string_view host;  // empty when none; an IPv6 literal without brackets, a name without a trailing dot
  uint16_t port = 0;      // 0 when none
};
HostPortView ParseHostPortView(std::string_view value);

// The IPv4 address that a phone field gives as "000-a-b-c-d", as "a.b.c.d"
// written into buffer: a view of it, or an empty view when it gives none.
std::string_view Ipv4OfPhone(std::string_view phone, char (&buffer)[16]);
