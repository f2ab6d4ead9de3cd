// What reading the configuration fills and keeps. The driver creates it with
// the run; the configuration fills it once, before any index work, and the
// files are chosen again from it once the index is held.
#pragma once

#include "util/console.h"

#include <cstdint>
#include <string>
#include <vector>

#include "index/index_format.h"
#include "util/messages.h"

// The index as the configuration and the options describe it: where it
// lives, how often a held file is retried, the header and the descriptors it
// must carry. The descriptors are freed with it.
struct IndexConfig {
  char IndexPath[PATH_SIZE] = {};
  char IndexFileName[2 * PATH_SIZE] = {};  // the file name as written, which a new index takes
  uint16_t OpenAttempts = 5;               // retries when the index is held by another program
  IndexHeader header = {};                 // the header the index must carry
  ListNode* DescList = nullptr;            // NodelistDesc elements, in configuration order

  IndexConfig() = default;
  IndexConfig(const IndexConfig&) = delete;
  IndexConfig& operator=(const IndexConfig&) = delete;
  ~IndexConfig();
};

// The configuration file being read.
struct ConfigReaderState {
  uint32_t lineNumber = 0;  // counts every physical line read
  std::vector<std::string> unknownKeywords;  // as reported, in the order read
};

// What each NODELIST and POINTLIST line asked for, in descriptor order, so
// that the files can be chosen again: the full path (without the extension
// for a series), the line and the kind of file.
struct ListChoice {
  std::string pattern;
  bool fSeries = false;
  uint32_t lineNumber = 0;
  const char* pszType = "";
};
struct ListChoiceState {
  std::vector<ListChoice> choices;
};

struct ConfigState {
  ConfigState(Console& con, IndexConfig& index) : Con(con), Index(index) {}
  Console& Con;  // where the messages go; DEBUG sets its output mode
  IndexConfig& Index;
  ConfigReaderState ConfigReader;
  ListChoiceState ListChoices;
};
