// When a node takes mail and how, from its flags: CM and ICM (always
// online, by phone or by internet), the Txy windows, the zone's mail hour
// (#nn or !nn), MO, LO, the file-request flag, and the e-mail flags.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "index/node_flags.h"

// A Txy window: from and until as minutes after midnight UTC.
struct OnlineWindow {
  uint16_t fromMinute = 0, untilMinute = 0;
  bool operator==(const OnlineWindow&) const = default;
};

struct NodeOnline {
  bool always = false;          // CM
  bool alwaysInternet = false;  // ICM
  std::vector<OnlineWindow> windows;
  int mailHour = -1;            // the hour (UTC) of #nn or !nn; -1 when none
  bool mailOnly = false;        // MO
  bool listedOnly = false;      // LO
  std::string_view fileRequests;  // XA, XB, XC, XP, XR, XW or XX; empty when none
};

// Views as the flags are: the protocol of a text of its own (upper case),
// the address of the flag's value.
struct EmailAddress {
  std::string_view protocol;  // IEM, IMI, ITX, IUC or ISE
  std::string_view address;   // as the flag gives it; empty when bare
  bool operator==(const EmailAddress&) const = default;
};

// Reads the flags and the user flags (a node may write any of these among
// its user flags); the first of each kind counts, windows and addresses all.
void DecodeNodeOnline(const NodeFlagViews& flags, NodeOnline* pOut, std::vector<EmailAddress>* pEmail);

