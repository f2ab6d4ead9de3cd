// Precondition checks: a violated condition is reported as an ordinary "!"
// message naming the condition, the source unit and the line; the run goes on.
#pragma once

#include "util/messages.h"

// Source unit names that the reports carry.
inline constexpr const char* UNIT_DRIVER = "zeduzuv";
inline constexpr const char* UNIT_CONFIG = "ZYLN-CFG";
inline constexpr const char* UNIT_COMPILER = "ZYLN-NDL";
inline constexpr const char* UNIT_UTIL = "ZYLN-UTI";

// Evaluates to true when `cond` holds; otherwise reports it on the console
// `con` (and its log) and gives false. Uses the `kUnit` of the calling source file.
#define CHECK_PRE(con, cond)                                                                  \
  ((cond) ? true                                                                              \
          : (ShowAssertion(con, "! Assertion failed: %s, file %s, line %d\n", #cond, kUnit,     \
                           __LINE__),                                                         \
             false))
// The same for the small helpers every program shares, which are handed no
// console: the report goes to the console alone.
#define CHECK_ARG(cond)                                                                      \
  ((cond) ? true                                                                             \
          : (ShowAssertion("! Assertion failed: %s, file %s, line %d\n", #cond, kUnit, __LINE__), \
             false))
