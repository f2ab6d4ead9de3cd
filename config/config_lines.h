// The lines of a configuration file, read and split one way for every
// program that reads the file: a line ends at its line feed (a carriage
// return before it goes with it) or at a NUL byte, a Ctrl-Z ends the file,
// a line holds at most CONFIG_LINE_MAX characters (comments too), white space
// around the line is dropped, empty lines and comments (a first word that
// begins with ";" or "%") are skipped. The keyword is the first word,
// upper-cased through the path upper-case map; the argument is the rest
// after the white space that follows it, as written.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "util/owned_file.h"

constexpr int CONFIG_LINE_MAX = 253;  // characters of a line before its line end

struct ConfigLine {
  uint32_t lineNumber = 0;  // counts every physical line, empty lines and comments too
  std::string keyword;
  std::string argument;
};

// What reading a configuration file came to. Each program decides what to
// do with it and in which words to say it; Text() gives plain words for the
// programs that have none of their own.
struct ConfigStatus {
  enum Kind { kOk, kCantOpen, kCantRead, kLineTooLong };
  Kind kind = kOk;
  uint32_t lineNumber = 0;  // the line that is too long
  int err = 0;              // the error number of an open that failed

  bool Ok() const { return kind == kOk; }
  // "FILE, line N: the line is too long" and the like.
  std::string Text(const std::string& file) const;
};

class DosTextReader;

// Reads the keyword lines of one file in order; the file is opened by the
// constructor (Status() tells whether it could be) and closed with the reader.
class ConfigLineReader {
 public:
  explicit ConfigLineReader(const char* pszCfgFile);
  ~ConfigLineReader();
  ConfigLineReader(const ConfigLineReader&) = delete;
  ConfigLineReader& operator=(const ConfigLineReader&) = delete;

  // The next keyword line; false at the end of the file or on an error.
  bool Next(ConfigLine* pLine);
  const ConfigStatus& Status() const { return status_; }
  // Physical lines read so far (on a line that is too long, its number).
  uint32_t LineNumber() const { return lineNumber_; }

 private:
  OwnedFile file_;
  std::unique_ptr<DosTextReader> reader_;
  ConfigStatus status_;
  uint32_t lineNumber_ = 0;
};

// Every keyword line of the file, in order; stops at the first error.
ConfigStatus ReadConfigLines(const char* pszCfgFile, std::vector<ConfigLine>* pLines);
