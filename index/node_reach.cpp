#include "index/node_reach.h"

#include <cstring>

namespace {

// keyword, number, system, location, sysop, phone, speed, then the flags.
constexpr int kSystem = 2, kPhone = 5, kFlagsStart = 7;

// The fields of the line that the decoding reads, and its flags field.
struct LineParts {
  EndpointFields fields;
  std::string_view flags;
};

LineParts PartsOf(std::string_view line) {
  LineParts parts;
  const char* p = line.data();
  const char* const pEnd = p + line.size();
  int i = 0;
  for (; i < kFlagsStart && p <= pEnd; ++i) {
    // No memchr of no bytes: an empty view's data may be null.
    const char* comma = pEnd;
    if (p < pEnd) {
      if (const void* hit = std::memchr(p, ',', static_cast<size_t>(pEnd - p)); hit != nullptr) {
        comma = static_cast<const char*>(hit);
      }
    }
    const std::string_view field(p, static_cast<size_t>(comma - p));
    if (i == kPhone) parts.fields.phone = field;
    if (i == kSystem) parts.fields.system = field;
    p = comma + 1;
  }
  if (i == kFlagsStart && p <= pEnd) parts.flags = std::string_view(p, static_cast<size_t>(pEnd - p));
  return parts;
}

}  // namespace

void DecodeNodeEndpoints(std::string_view line, std::string_view onlyWithFlag, NodeEndpoints* pOut) {
  LineParts parts = PartsOf(line);
  if (!MayHoldFlag(parts.flags, onlyWithFlag)) parts = LineParts{};
  SplitNodeFlags(parts.flags, &pOut->flags);
  FindInternetEndpoints(pOut->flags, parts.fields, &pOut->endpoints);
  pOut->dnsRoot = pOut->endpoints.hostless.empty() ? std::string_view() : DnsRootOfFlags(pOut->flags);
}
