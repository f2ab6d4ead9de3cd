#include "config/config_lines.h"

#include <cerrno>
#include <cstring>

#include "config/config_reader.h"
#include "util/char_tables.h"
#include "util/path_ops.h"
#include "util/dos_text_reader.h"
#include "util/platform/shared_open.h"

bool ReadConfigLines(const char* pszCfgFile, std::vector<ConfigLine>* pLines, std::string* pError,
                     bool fRefuseLongLines) {
  pLines->clear();
  FILE* pfile = OpenShared(pszCfgFile, "rt", SH_DENYWR);
  if (pfile == nullptr) {
    *pError = std::string("can't open configuration file ") + pszCfgFile + ": " + std::strerror(errno);
    return false;
  }
  DosTextReader reader(pfile, 16 * 1024);
  bool fOk = true;
  uint32_t lineNumber = 0;
  while (fOk && reader.ReadLine()) {
    ++lineNumber;
    if (fRefuseLongLines && reader.PhysicalLength() - (reader.EndsWithLineFeed() ? 1 : 0) > CONFIG_LINE_MAX) {
      *pError = std::string(pszCfgFile) + ", line " + std::to_string(lineNumber) + ": the line is too long";
      fOk = false;
      break;
    }
    const std::string_view body = reader.Body();
    std::string line(body.data(), strnlen(body.data(), body.size()));
    while (!line.empty() && IsSpaceChar(line.back())) line.pop_back();
    const char* p = line.c_str();
    if (SkipSpace(&p) == '\0') continue;
    const char* pszKey = p;
    while (*p != '\0' && !IsSpaceChar(*p)) ++p;
    ConfigLine item;
    item.lineNumber = lineNumber;
    item.keyword.assign(pszKey, static_cast<size_t>(p - pszKey));
    UpcaseString(item.keyword.data());
    if (item.keyword[0] == ';' || item.keyword[0] == '%') continue;  // a comment
    SkipSpace(&p);
    item.argument = p;
    pLines->push_back(std::move(item));
  }
  if (fOk && reader.Error()) {
    *pError = std::string("can't read configuration file ") + pszCfgFile;
    fOk = false;
  }
  std::fclose(pfile);
  return fOk;
}
