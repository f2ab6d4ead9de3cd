// The CSV row of any nodelist line: one RFC 4180 record ending in CR LF, of
// exactly the header's 17 fields, every separator and quote inside a field
// quoted, and no control character (a reader's terminal or spreadsheet is
// sent none).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "export_fuzz_entry.h"
#include "lookup/export_writers.h"

namespace {

// The fields of one record; aborts on anything RFC 4180 does not allow.
std::vector<std::string> Fields(const std::string& row) {
  std::vector<std::string> fields;
  size_t i = 0;
  while (true) {
    std::string field;
    if (i < row.size() && row[i] == '"') {
      ++i;
      while (true) {
        if (i >= row.size()) std::abort();  // an unclosed quote
        if (row[i] == '"') {
          if (i + 1 < row.size() && row[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += row[i++];
      }
      if (i < row.size() && row[i] != ',') std::abort();  // text after the closing quote
    } else {
      while (i < row.size() && row[i] != ',') {
        if (row[i] == '"') std::abort();  // a quote in an unquoted field
        field += row[i++];
      }
    }
    fields.push_back(field);
    if (i >= row.size()) break;
    ++i;  // the comma
  }
  return fields;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const FuzzEntry f = FuzzEntryOf(data, size);
  const FoundEntry e = FoundEntryOf(f);
  std::string header, row;
  AppendCsvHeader(&header);
  AppendCsvRow(e, (data != nullptr && size > 0 && (data[0] & 8) != 0) ? Codepage::Cp866 : Codepage::Cp437, &row);
  for (const std::string* text : {&header, &row}) {
    if (text->size() < 2 || text->compare(text->size() - 2, 2, "\r\n") != 0) std::abort();
    const std::string record = text->substr(0, text->size() - 2);
    if (HasControl(record, "")) std::abort();
    if (Fields(record).size() != 17) std::abort();
  }
  return 0;
}
