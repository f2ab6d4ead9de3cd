// The message routine: console, and the log file once a log path is set.
#pragma once

#include <cstdarg>
#include <cstdio>

#include "util/console.h"
#include "util/fatal_exit.h"  // what follows a fatal message

// The compiler's version as its banner and the run header of its log show it.
constexpr const char* VERSION_TEXT = "0.43a/W32";

// Formats a message to standard output, preceded by the alert character when
// it starts with "!", and appends the same text to the log when there is one.
void ShowMessage(Console& con, const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
void ShowMessageV(Console& con, const char* pszFormat, va_list args);
// The precondition report; behaves as ShowMessage. Parts that are handed no
// console (small helpers shared by every program) report on the console alone.
void ShowAssertion(Console& con, const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
void ShowAssertion(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));
