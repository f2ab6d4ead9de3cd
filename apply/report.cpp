#include "apply/report.h"

#include <cstdio>

void Report::Info(const std::string& text) const {
  if (quiet_) return;
  std::fprintf(stdout, "%s\n", text.c_str());
  std::fflush(stdout);
}

void Report::Warning(const std::string& text) const {
  std::fflush(stdout);
  std::fprintf(stderr, "%s: warning: %s\n", kProgramName, text.c_str());
}

void Report::Error(const std::string& text) {
  ++errors_;
  std::fflush(stdout);
  std::fprintf(stderr, "%s: %s\n", kProgramName, text.c_str());
}
