// zeduzuv-lookup --connect: how to reach one address, one line per way,
// best first: "binkp fido.gremlin.ru 24554".
#pragma once

#include <cstdio>
#include <string>

#include "lookup/run_output.h"
#include "zeduzuv/zeduzuv.h"

enum class ConnectResult { Found, NoWay, Trouble };

// Writes the ways to reach address (a point that is not listed: its boss
// node) to out. NoWay when the address is not listed or has no internet
// way (*pMessage says which); Trouble when the index cannot be read
// (zdz_error(idx) says why).
ConnectResult WriteConnect(zdz_index* idx, const std::string& address, RunOutput* pOut, std::string* pMessage);
