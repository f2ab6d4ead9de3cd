// What the program tells its user: progress on standard output (silenced by
// --quiet), warnings and errors on standard error after the program name;
// what happened also goes to the log, when the configuration names one.
#pragma once

#include <string>
#include <string_view>

#include "apply/apply_log.h"

constexpr const char* kProgramName = "zeduzuv-apply";

// The text as one line: line breaks and other control characters (a file
// name from an archive, a library's message) shown escaped as \n, \r, \t
// or \xHH.
std::string OneLine(std::string_view text);

class Report {
 public:
  explicit Report(bool quiet, ApplyLog* log = nullptr, bool verbose = false)
      : quiet_(quiet), verbose_(verbose), log_(log) {}
  // A remark: shown unless quiet, logged only when verbose.
  void Info(const std::string& text) const;
  // Something that happened (a list made, a file set aside): shown unless
  // quiet, and logged.
  void Event(const std::string& text) const;
  void Warning(const std::string& text) const;
  // A warning that makes the run count as failed (a missing day).
  void FailingWarning(const std::string& text);
  void Error(const std::string& text);
  bool HadError() const { return errors_ > 0; }
  bool Quiet() const { return quiet_; }

 private:
  enum class Level { kInfo, kEvent, kWarning, kError };
  void Say(Level level, const std::string& text) const;

  bool quiet_;
  bool verbose_;
  ApplyLog* log_;
  int errors_ = 0;
};
