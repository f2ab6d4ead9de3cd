#include "config/config_lines.h"

#include <cerrno>
#include <cstring>

#include "support/char_tables.h"
#include "util/dos_text_reader.h"
#include "util/path_ops.h"
#include "util/platform/shared_open.h"

std::string ConfigStatus::Text(const std::string& file) const {
  switch (kind) {
    case kOk:
      break;
    case kCantOpen:
      return "can't open configuration file " + file + ": " + std::strerror(err);
    case kCantRead:
      return "can't read configuration file " + file;
    case kLineTooLong:
      return file + ", line " + std::to_string(lineNumber) + ": the line is too long";
  }
  return std::string();
}

ConfigLineReader::ConfigLineReader(const char* pszCfgFile) : file_(OpenShared(pszCfgFile, "rt", SH_DENYWR)) {
  if (file_ == nullptr) {
    status_.kind = ConfigStatus::kCantOpen;
    status_.err = errno;
    return;
  }
  reader_ = std::make_unique<DosTextReader>(file_.get(), 16 * 1024);
}

ConfigLineReader::~ConfigLineReader() = default;

bool ConfigLineReader::Next(ConfigLine* pLine) {
  while (status_.Ok() && reader_->ReadLine()) {
    ++lineNumber_;
    // Only the physical length decides whether a line is too long.
    if (reader_->PhysicalLength() - (reader_->EndsWithLineFeed() ? 1 : 0) > CONFIG_LINE_MAX) {
      status_.kind = ConfigStatus::kLineTooLong;
      status_.lineNumber = lineNumber_;
      return false;
    }
    // The text ends at its line feed, or at a NUL byte inside it.
    const std::string_view body = reader_->Body();
    std::string line(body.data(), strnlen(body.data(), body.size()));
    while (!line.empty() && IsSpaceChar(line.back())) line.pop_back();
    const char* p = line.c_str();
    if (SkipSpace(&p) == '\0') continue;
    const char* pszKey = p;
    while (*p != '\0' && !IsSpaceChar(*p)) ++p;
    if (*pszKey == ';' || *pszKey == '%') continue;  // a comment
    pLine->lineNumber = lineNumber_;
    pLine->keyword.assign(pszKey, static_cast<size_t>(p - pszKey));
    UpcaseString(pLine->keyword.data());
    SkipSpace(&p);
    pLine->argument = p;
    return true;
  }
  if (status_.Ok() && reader_->Error()) status_.kind = ConfigStatus::kCantRead;
  return false;
}

ConfigStatus ReadConfigLines(const char* pszCfgFile, std::vector<ConfigLine>* pLines) {
  pLines->clear();
  ConfigLineReader reader(pszCfgFile);
  ConfigLine line;
  while (reader.Next(&line)) pLines->push_back(line);
  return reader.Status();
}
