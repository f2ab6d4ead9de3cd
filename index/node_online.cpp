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
bool IsFileRequestFlag(const std::string& name) {
  if (name.size() != 2 || name[0] != 'X') return false;
  switch (name[1]) {
    case 'A': case 'B': case 'C': case 'P': case 'R': case 'W': case 'X': return true;
    default: return false;
  }
}

// IEM, IMI, ITX, IUC, ISE, letter case aside.
bool IsEmailFlag(const std::string& name) {
  if (name.size() != 3 || (name[0] != 'I' && name[0] != 'i')) return false;
  const char a = static_cast<char>(name[1] & ~0x20), b = static_cast<char>(name[2] & ~0x20);
  return (a == 'E' && b == 'M') || (a == 'M' && b == 'I') || (a == 'T' && b == 'X') || (a == 'U' && b == 'C') ||
         (a == 'S' && b == 'E');
}

void DecodeOne(const NodeFlag& f, NodeOnline* pOut, std::vector<EmailAddress>* pEmail) {
  const std::string& n = f.name;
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
  } else if (IsEmailFlag(n)) {
    EmailAddress e{n, f.value};
    for (char& ch : e.protocol) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
    pEmail->push_back(std::move(e));
  }
}

}  // namespace

void DecodeNodeOnline(const NodeFlags& flags, NodeOnline* pOut, std::vector<EmailAddress>* pEmail) {
  pOut->always = pOut->alwaysInternet = pOut->mailOnly = pOut->listedOnly = false;
  pOut->windows.clear();
  pOut->mailHour = -1;
  pOut->fileRequests.clear();
  pEmail->clear();
  for (const NodeFlag& f : flags.flags) DecodeOne(f, pOut, pEmail);
  for (const NodeFlag& f : flags.userFlags) DecodeOne(f, pOut, pEmail);
}
