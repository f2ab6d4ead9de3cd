#include "apply/report.h"

#include <cstdio>

void Report::Log(const std::string& text) const {
  if (log_ != nullptr) log_->Write(text);
}

void Report::Info(const std::string& text) const {
  if (verbose_) Log(text);
  if (quiet_) return;
  std::fprintf(stdout, "%s\n", text.c_str());
  std::fflush(stdout);
}

void Report::Event(const std::string& text) const {
  Log(text);
  if (quiet_) return;
  std::fprintf(stdout, "%s\n", text.c_str());
  std::fflush(stdout);
}

void Report::Warning(const std::string& text) const {
  Log("warning: " + text);
  std::fflush(stdout);
  std::fprintf(stderr, "%s: warning: %s\n", kProgramName, text.c_str());
}

void Report::FailingWarning(const std::string& text) {
  ++errors_;
  Warning(text);
}

void Report::Error(const std::string& text) {
  ++errors_;
  Log("error: " + text);
  std::fflush(stdout);
  std::fprintf(stderr, "%s: %s\n", kProgramName, text.c_str());
}
