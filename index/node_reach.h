// Everything a nodelist line says about reaching its system over the
// internet: the flags split and the endpoints with their hosts, as views of
// the line. The one decoder of a line's reach, for the look-up program, the
// exports and the C library; when a node is online and its e-mail flags are
// read from the split flags (DecodeNodeOnline).
#pragma once

#include <string_view>

#include "index/internet_endpoints.h"
#include "index/node_flags.h"

// Views of the line (and of phoneHost in endpoints, so that a copy's views
// point into the original): no string is made.
struct NodeEndpoints {
  NodeFlagViews flags;
  LineEndpoints endpoints;   // the endpoints and the hostless protocols
  std::string_view dnsRoot;  // the root that the line itself names (IRD, DO) for its hostless protocols, or empty
};

// Decodes a nodelist line as stored (fields at commas, the flags from the
// eighth field on). Nothing in the line is an error: what cannot be read is
// left out. With onlyWithFlag, flags that cannot hold a flag of that name
// (MayHoldFlag) are not decoded: the result is that of an empty line. *pOut
// is reused: its vectors are cleared and refilled.
void DecodeNodeEndpoints(std::string_view line, std::string_view onlyWithFlag, NodeEndpoints* pOut);
