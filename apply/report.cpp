#include "apply/report.h"

#include <cstdio>

std::string OneLine(std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  std::string line;
  line.reserve(text.size());
  for (char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte >= 0x20 && byte != 0x7f) {
      line += ch;
    } else if (ch == '\n') {
      line += "\\n";
    } else if (ch == '\r') {
      line += "\\r";
    } else if (ch == '\t') {
      line += "\\t";
    } else {
      line += "\\x";
      line += kHex[byte >> 4];
      line += kHex[byte & 15];
    }
  }
  return line;
}

// Every message passes here: one line on the console (after the prefix),
// the same line in the log when it is logged.
void Report::Say(Level level, const std::string& text) const {
  const std::string line = OneLine(text);
  const bool logged = level != Level::kInfo || verbose_;
  if (logged && log_ != nullptr) {
    log_->Write(level == Level::kWarning ? "warning: " + line : level == Level::kError ? "error: " + line : line);
  }
  if (level == Level::kInfo || level == Level::kEvent) {
    if (quiet_) return;
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
    return;
  }
  std::fflush(stdout);
  std::fprintf(stderr, level == Level::kWarning ? "%s: warning: %s\n" : "%s: %s\n", kProgramName, line.c_str());
}

void Report::Info(const std::string& text) const { Say(Level::kInfo, text); }

void Report::Event(const std::string& text) const { Say(Level::kEvent, text); }

void Report::Warning(const std::string& text) const { Say(Level::kWarning, text); }

void Report::FailingWarning(const std::string& text) {
  ++errors_;
  Warning(text);
}

void Report::Error(const std::string& text) {
  ++errors_;
  Say(Level::kError, text);
}
