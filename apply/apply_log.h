// The log of zeduzuv-apply: the configuration's LOGFILE, the compiler's log,
// opened as the compiler opens it (others may read it meanwhile, not write
// it) and only when there is something to write. One line per event, with
// the local date and time and the program's name.
#pragma once

#include <string>

class ApplyLog {
 public:
  // path: the full path; name: the file name as written, which a new log takes.
  ApplyLog(std::string path, std::string name) : path_(std::move(path)), name_(std::move(name)) {}

  // Appends "YYYY-MM-DD HH:MM:SS zeduzuv-apply: text". The log is open only
  // while a line is written, so that the compiler that --compile starts finds
  // it free. A log that cannot be opened gets nothing; nothing is reported.
  void Write(const std::string& text);

 private:
  std::string path_;
  std::string name_;
  unsigned waitLeftMs_ = 5000;  // how long this run may still wait for another to release the log
};
