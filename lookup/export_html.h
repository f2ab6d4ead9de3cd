// zeduzuv-lookup --export html: the nodelist as one web page that works
// offline (data, script and style inline), and --export changes: what
// changed since an earlier issue of the list, one line per change.
#pragma once

#include <string>
#include <vector>

#include "lookup/codepage.h"
#include "lookup/run_output.h"
#include "zeduzuv/zeduzuv.h"

struct HtmlPageOptions {
  std::string title;      // empty: the list's own, from its first line
  std::string sinceList;  // an earlier issue of the list, or empty
  Codepage codepage = Codepage::Cp437;
};

// Writes the page of the entries that the address queries match ("*" when
// there is none). False with *pError set when the index or the earlier
// list cannot be read (a failed write is pOut's to report).
bool WriteHtmlPage(zdz_index* idx, const std::vector<std::string>& queries, const HtmlPageOptions& options,
                   RunOutput* pOut, std::string* pError);

// Writes the changes since options.sinceList as text (ChangeText).
bool WriteChangesText(zdz_index* idx, const std::vector<std::string>& queries, const HtmlPageOptions& options,
                      RunOutput* pOut, std::string* pError);
