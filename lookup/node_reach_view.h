// The decoded data of an entry (zdz_reach) as the look-up program keeps and
// prints it: copied out of the library's buffers, which the next decode
// reuses.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "zeduzuv/zeduzuv.h"

struct ReachEndpoint {
  std::string protocol, host;
  unsigned port = 0;
};

struct ReachView {
  bool decoded = false;
  unsigned region = 0;        // 0: none
  std::string hub;            // "2:5020/100", or empty
  bool cm = false, icm = false, mailOnly = false, listedOnly = false;
  int mailHour = -1;
  std::string fileRequests;
  std::vector<std::string> windows;  // "10:00-12:30", UTC
  std::vector<std::pair<std::string, std::string>> flags, userFlags, email;
  std::vector<ReachEndpoint> internet;
};

ReachView ViewOfReach(const zdz_reach& r);

// The host as a mailer's configuration writes it: an IPv6 literal in brackets.
std::string BracketedHost(const std::string& host);
