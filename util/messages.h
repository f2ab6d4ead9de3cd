// The message routine: console, and the log file once a log path is set.
#pragma once

#include <cstdarg>
#include <cstdio>

constexpr int PATH_SIZE = 260;  // path buffers: 259 characters and the NUL

// The log file: its path (empty for none) and its stream once opened.
struct LogState {
  char szLogPath[PATH_SIZE] = {};
  char szLogName[2 * PATH_SIZE] = {};  // the file name as written, which a new log takes
  FILE* pfileLog = nullptr;
  // How long this run may still wait for another run to release the log.
  unsigned msLockWaitLeft = 5000;
};
extern LogState Log;

// Closes an open log and empties the path (for tests).
void ResetLogState();

// Formats a message to standard output, preceded by the alert character when
// it starts with "!", and appends the same text to the log when there is one.
void ShowMessage(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));
void ShowMessageV(const char* pszFormat, va_list args);
// The precondition report; behaves as ShowMessage.
void ShowAssertion(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));

// Ends the run after a fatal error: exit code 1, every open stream flushed.
[[noreturn]] void FatalExit();
// Lets a harness that runs the program's parts over many inputs in one
// process (the fuzz targets) take a fatal end instead: the handler must not
// return (it throws). Null restores the exit.
void SetFatalExitHandler(void (*pfnHandler)());
