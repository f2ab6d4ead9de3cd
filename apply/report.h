// What the program tells its user: progress on standard output (silenced by
// --quiet), warnings and errors on standard error after the program name.
#pragma once

#include <string>

constexpr const char* kProgramName = "zeduzuv-apply";

class Report {
 public:
  explicit Report(bool quiet) : quiet_(quiet) {}
  void Info(const std::string& text) const;
  void Warning(const std::string& text) const;
  void Error(const std::string& text);
  bool HadError() const { return errors_ > 0; }
  bool Quiet() const { return quiet_; }

 private:
  bool quiet_;
  int errors_ = 0;
};
