/*
 * Formats entries as CSV, appending a header and then one row per entry to a string of the
 * caller's. A row is made by flattening the lists of an entry into single strings and placing them
 * in an array whose order has to match the names in the header. Each field then passes through one
 * function, which converts its text and quotes it where needed. No state is kept between calls, so
 * the caller has to append the header once, before the rows.
 */
#include "lookup/export_writers.h"

#include "lookup/codepage.h"

namespace {

// RFC 4180: a field with a comma, a quote or a line end is quoted, its
// quotes doubled.
void AppendCsvField(const std::string& text, Codepage codepage, bool fFirst, std::string* pOut) {
  // The comma belongs to the field that follows it, so a row has none at its end and an empty
  // field still keeps its column.
  if (!fFirst) *pOut += ',';
  const std::string utf8 = VisibleText(text, codepage);
  // The test looks at the converted text, not at the raw one, because the conversion decides which
  // characters end up in the file.
  if (utf8.find_first_of(",\"\r\n") == std::string::npos) {
    *pOut += utf8;
    return;
  }
  *pOut += '"';
  // Inside the quotes only the quote itself needs care: a"b,c is written as "a""b,c". Commas and
  // line ends pass unchanged.
  for (char ch : utf8) {
    if (ch == '"') *pOut += '"';
    *pOut += ch;
  }
  *pOut += '"';
}

// The separator depends on the text so far, not on the position: empty items at the start leave no
// separator, while one in the middle does, so a, an empty item and b joined by "," give "a,,b". No
// items give an empty string.
std::string Joined(const std::vector<std::string>& items, const char* separator) {
  std::string out;
  for (const std::string& s : items) {
    if (!out.empty()) out += separator;
    out += s;
  }
  return out;
}

}  // namespace

// The 17 names stand in the order of the fields array in AppendCsvRow; a new column has to be
// added at the same place in both. They are plain words that need neither conversion nor quoting,
// so they are appended directly.
void AppendCsvHeader(std::string* pOut) {
  *pOut += "address,kind,system,location,sysop,phone,speed,region,hub,cm,icm,mail_hour,windows,"
           "internet,email,flags,user_flags\r\n";
}

// Values that are absent become empty fields, not numbers: region 0 and a negative mail hour are
// left blank, while mail hour 0 is a real hour and is written as "0".
void AppendCsvRow(const FoundEntry& e, Codepage codepage, std::string* pOut) {
  const ReachView& r = e.reach;
  std::vector<std::string> internet, email, userFlags;
  // A colon parts the host from the port, and an IPv6 address has colons of its own, which is why
  // the host goes through BracketedHost first.
  for (const ReachEndpoint& ep : r.internet) {
    internet.push_back(ep.protocol + "://" + BracketedHost(ep.host) + ":" + std::to_string(ep.port));
  }
  for (const auto& [protocol, address] : r.email) {
    email.push_back(address.empty() ? protocol : protocol + ":" + address);
  }
  // The flags as JSON lists them: the nodelist flags, and apart from them
  // the user flags, each "NAME" or "NAME:value".
  std::vector<std::string> flags;
  // Flags are joined by commas below, so two or more make a quoted field: CM and IBN with the
  // value 24555 become "CM,IBN:24555" in quotes. The windows and the ways over the internet are
  // joined by blanks.
  for (const auto& [name, value] : r.flags) flags.push_back(value.empty() ? name : name + ":" + value);
  for (const auto& [name, value] : r.userFlags) userFlags.push_back(value.empty() ? name : name + ":" + value);
  // All values are turned into text first, so that the loop below treats them alike and none can
  // reach the row without passing AppendCsvField.
  const std::string fields[] = {AddressText(e.zone, e.net, e.node, e.point),
                                e.kind,
                                e.system,
                                e.location,
                                e.sysop,
                                e.phone,
                                e.speed,
                                r.region != 0 ? std::to_string(r.region) : "",
                                r.hub,
                                r.cm ? "1" : "0",
                                r.icm ? "1" : "0",
                                r.mailHour >= 0 ? std::to_string(r.mailHour) : "",
                                Joined(r.windows, " "),
                                Joined(internet, " "),
                                Joined(email, " "),
                                Joined(flags, ","),
                                Joined(userFlags, ",")};
  bool fFirst = true;
  for (const std::string& f : fields) {
    AppendCsvField(f, codepage, fFirst, pOut);
    fFirst = false;
  }
  *pOut += "\r\n";
}
