#include "index/node_online.h"

namespace {

// The hour letters of a T flag: A to X the full hours 0 to 23, a to x the
// half hours after them. -1 for any other character.
int MinuteOfLetter(char ch) {
  if (ch >= 'A' && ch <= 'X') return (ch - 'A') * 60;
  if (ch >= 'a' && ch <= 'x') return (ch - 'a') * 60 + 30;
  return -1;
}

// XA, XB, XC, XP, XR, XW, XX.
bool IsFileRequestFlag(std::string_view name) {
  if (name.size() != 2 || name[0] != 'X') return false;
  switch (name[1]) {
    case 'A': case 'B': case 'C': case 'P': case 'R': case 'W': case 'X': return true;
    default: return false;
  }
}

// The e-mail flag that name is, letter case aside (IEM, IMI, ITX, IUC,
// ISE); empty when it is none.
std::string_view EmailFlagOf(std::string_view name) {
  if (name.size() != 3 || UpperAscii(name[0]) != 'I') return std::string_view();
  for (std::string_view e : {"IEM", "IMI", "ITX", "IUC", "ISE"}) {
    if (EqualAsciiNoCase(name, e)) return e;
  }
  return std::string_view();
}

void DecodeOne(const FlagView& f, NodeOnline* pOut, std::vector<EmailAddress>* pEmail) {
  const std::string_view n = f.name;
  // Every flag decoded here has two or three characters.
  if (n.size() < 2 || n.size() > 3) return;
  if (n == "CM") {
    pOut->always = true;
  } else if (n == "ICM") {
    pOut->alwaysInternet = true;
  } else if (n == "MO") {
    pOut->mailOnly = true;
  } else if (n == "LO") {
    pOut->listedOnly = true;
  } else if (n.size() == 3 && n[0] == 'T' && f.value.empty() && MinuteOfLetter(n[1]) >= 0 &&
             MinuteOfLetter(n[2]) >= 0) {
    pOut->windows.push_back(OnlineWindow{static_cast<uint16_t>(MinuteOfLetter(n[1])),
                                         static_cast<uint16_t>(MinuteOfLetter(n[2]))});
  } else if (n.size() == 3 && (n[0] == '#' || n[0] == '!') && n[1] >= '0' && n[1] <= '2' && n[2] >= '0' &&
             n[2] <= '9' && f.value.empty()) {
    const int hour = (n[1] - '0') * 10 + (n[2] - '0');
    if (hour < 24 && pOut->mailHour < 0) pOut->mailHour = hour;
  } else if (IsFileRequestFlag(n)) {
    if (pOut->fileRequests.empty()) pOut->fileRequests = n;
  } else if (const std::string_view protocol = EmailFlagOf(n); !protocol.empty()) {
    pEmail->push_back(EmailAddress{protocol, f.value});
  }
}

}  // namespace

void DecodeNodeOnline(const NodeFlagViews& flags, NodeOnline* pOut, std::vector<EmailAddress>* pEmail) {
  pOut->always = pOut->alwaysInternet = pOut->mailOnly = pOut->listedOnly = false;
  pOut->windows.clear();
  pOut->mailHour = -1;
  pOut->fileRequests = std::string_view();
  pEmail->clear();
  for (const FlagView& f : flags.flags) DecodeOne(f, pOut, pEmail);
  for (const FlagView& f : flags.userFlags) DecodeOne(f, pOut, pEmail);
}
